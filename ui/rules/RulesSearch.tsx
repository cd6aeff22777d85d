import { ChevronDown, ChevronUp, Search, X } from 'lucide-react';
import { useEffect, useState, type KeyboardEvent, type ReactNode, type RefObject } from 'react';
import { useTranslation } from 'react-i18next';
import { scrollWithin } from '../shell/markdown/scrollWithin';
import { findMatches, searchTerm, stepIndex, type TextMatch } from './textSearch';

const matchHighlight = 'rules-match';
const currentHighlight = 'rules-match-current';

function highlightsSupported(): boolean {
  return typeof CSS !== 'undefined' && 'highlights' in CSS && typeof Highlight !== 'undefined';
}

function toRange(match: TextMatch): Range {
  const range = document.createRange();
  range.setStart(match.node, match.start);
  range.setEnd(match.node, match.end);
  return range;
}

interface RulesSearchProps {
  /** The rendered rulebook the search walks. */
  contentRef: RefObject<HTMLElement | null>;
  /** Searching starts again whenever the content changes. */
  content: string;
  /** Shown after the field, in the same sticky bar. */
  trailing?: ReactNode;
}

export function RulesSearch({ contentRef, content, trailing }: RulesSearchProps) {
  const { t, i18n } = useTranslation();
  const [query, setQuery] = useState('');
  const [matches, setMatches] = useState<TextMatch[]>([]);
  const [current, setCurrent] = useState(0);
  const term = searchTerm(query, i18n.language);

  useEffect(() => {
    const frame = requestAnimationFrame(() => {
      setMatches(contentRef.current ? findMatches(contentRef.current, term, i18n.language) : []);
      setCurrent(0);
    });
    return () => cancelAnimationFrame(frame);
  }, [term, content, contentRef, i18n.language]);

  useEffect(() => {
    if (!highlightsSupported()) return;
    const ranges = matches.map(toRange);
    const active = ranges[current];
    CSS.highlights.set(matchHighlight, new Highlight(...ranges));
    if (active) {
      CSS.highlights.set(currentHighlight, new Highlight(active));
      const holder = active.startContainer.parentElement;
      if (holder) scrollWithin(holder, 'center');
    } else {
      CSS.highlights.delete(currentHighlight);
    }
    return () => {
      CSS.highlights.delete(matchHighlight);
      CSS.highlights.delete(currentHighlight);
    };
  }, [matches, current]);

  const step = (direction: 1 | -1) => setCurrent((index) => stepIndex(index, matches.length, direction));

  function onKeyDown(event: KeyboardEvent<HTMLInputElement>) {
    if (event.key === 'Enter') {
      event.preventDefault();
      step(event.shiftKey ? -1 : 1);
    } else if (event.key === 'Escape') {
      setQuery('');
    }
  }

  const navButton = 'flex size-7 items-center justify-center rounded-md text-ink-muted transition-colors hover:bg-white/[0.07] hover:text-ink disabled:pointer-events-none disabled:opacity-35';

  return (
    <div className="sticky top-0 z-10 -mx-1 flex gap-2 bg-canvas/85 px-1 pt-1 pb-3 backdrop-blur-md">
      <div className="flex h-10 min-w-0 flex-1 items-center gap-2 rounded-xl border border-line bg-surface-raised pr-1.5 pl-3 transition-colors focus-within:border-accent/60">
        <Search aria-hidden className="size-4 shrink-0 text-ink-faint" />
        <input
          type="search"
          value={query}
          onChange={(event) => setQuery(event.target.value)}
          onKeyDown={onKeyDown}
          placeholder={t('rules.search')}
          aria-label={t('rules.search')}
          // The field's frame shows focus; the global focus ring would draw a second one inside it.
          style={{ outline: 'none' }}
          className="h-full min-w-0 flex-1 bg-transparent text-sm text-ink outline-none placeholder:text-ink-faint [&::-webkit-search-cancel-button]:hidden"
        />
        {term !== '' ? (
          <>
            <span role="status" className="shrink-0 text-xs text-ink-muted tabular-nums">
              {matches.length > 0 ? t('rules.matches', { current: current + 1, count: matches.length }) : t('rules.noMatch')}
            </span>
            <button type="button" aria-label={t('rules.previous')} title={t('rules.previous')} disabled={matches.length === 0} onClick={() => step(-1)} className={navButton}>
              <ChevronUp aria-hidden className="size-4" />
            </button>
            <button type="button" aria-label={t('rules.next')} title={t('rules.next')} disabled={matches.length === 0} onClick={() => step(1)} className={navButton}>
              <ChevronDown aria-hidden className="size-4" />
            </button>
            <button type="button" aria-label={t('assets.cancel')} title={t('assets.cancel')} onClick={() => setQuery('')} className={navButton}>
              <X aria-hidden className="size-4" />
            </button>
          </>
        ) : null}
      </div>
      {trailing}
    </div>
  );
}
