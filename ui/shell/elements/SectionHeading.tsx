import { ChevronRight } from 'lucide-react';
import type { ReactNode } from 'react';
import { Link } from 'react-router-dom';

interface SectionHeadingProps {
  id: string;
  title: string;
  /** Shown after the title: a count or a badge. */
  count?: ReactNode;
  seeAll: { to: string; label: string };
}

/** The title row of a page section: title, count, and a link to the whole list. */
export function SectionHeading({ id, title, count, seeAll }: SectionHeadingProps) {
  return (
    <div className="mb-3 flex items-center gap-2.5">
      <h2 id={id} className="font-display text-lg font-semibold text-ink">
        {title}
      </h2>
      {count}
      <Link to={seeAll.to} className="ml-auto flex items-center gap-0.5 text-[13px] font-medium text-ink-muted transition-colors hover:text-ink">
        {seeAll.label}
        <ChevronRight aria-hidden className="size-4" />
      </Link>
    </div>
  );
}
