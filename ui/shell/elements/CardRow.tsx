import type { ComponentType, ReactNode } from 'react';
import { useSidewaysWheel } from './sidewaysWheel';

interface CardRowProps {
  /** Width of each card, as a class. */
  cellClassName: string;
  /** While loading: three of these. */
  Placeholder: ComponentType;
  /** The cards once loaded, keyed; undefined while loading. */
  cards: { key: string; card: ReactNode }[] | undefined;
}

/** A horizontal row of cards that snaps while scrolling; three placeholders while loading. */
export function CardRow({ cellClassName, Placeholder, cards }: CardRowProps) {
  if (cards === undefined) {
    return (
      <div className="flex gap-5 overflow-hidden">
        {[0, 1, 2].map((index) => (
          <div key={index} className={`shrink-0 ${cellClassName}`}>
            <Placeholder />
          </div>
        ))}
      </div>
    );
  }
  return <LoadedRow cellClassName={cellClassName} cards={cards} />;
}

function LoadedRow({ cellClassName, cards }: { cellClassName: string; cards: { key: string; card: ReactNode }[] }) {
  const strip = useSidewaysWheel<HTMLDivElement>();
  return (
    <div ref={strip} className="-mx-1 flex snap-x snap-mandatory gap-5 overflow-x-auto px-1 pt-1 pb-3">
      {cards.map(({ key, card }) => (
        <div key={key} className={`shrink-0 snap-start ${cellClassName}`}>
          {card}
        </div>
      ))}
    </div>
  );
}
