import { Link } from 'react-router-dom';
import { formatRelativeTime } from '../i18n/formats';
import { Skeleton } from '../shell/elements/Skeleton';
import type { PatchNoteSummary } from './patchNoteApi';
import { NotePicture, TagBadges, useNoteOrigin } from './PatchNoteParts';

/** A patch note as every list shows it, linking to the note. */
export function PatchNoteCard({ note }: { note: PatchNoteSummary }) {
  const origin = useNoteOrigin();
  return (
    <Link
      to={`/patch-notes/${encodeURIComponent(note.slug)}`}
      className="group flex h-full flex-col overflow-hidden rounded-2xl border border-line bg-surface-raised transition-[border-color,transform] duration-200 hover:-translate-y-0.5 hover:border-line-strong"
    >
      <div className="relative aspect-[16/10] overflow-hidden">
        <NotePicture note={note} className="size-full transition-transform duration-500 group-hover:scale-[1.03]" labelClassName="text-2xl" />
        <div className="absolute top-2.5 left-2.5 flex flex-wrap gap-1.5 pr-2.5">
          <TagBadges note={note} showNew />
        </div>
      </div>
      <div className="flex min-w-0 flex-col gap-1 p-4">
        <p className="truncate text-xs text-ink-faint">
          {origin(note)} · {formatRelativeTime(note.publishedAt)}
        </p>
        <h3 className="line-clamp-2 font-display text-[15px] leading-snug font-semibold text-ink">{note.title}</h3>
        {note.summary ? <p className="line-clamp-1 text-[13px] text-ink-muted">{note.summary}</p> : null}
      </div>
    </Link>
  );
}

export function PatchNoteCardSkeleton() {
  return (
    <div className="overflow-hidden rounded-2xl border border-line bg-surface-raised">
      <Skeleton className="aspect-[16/10] rounded-none" />
      <div className="space-y-2 p-4">
        <Skeleton className="h-3 w-1/3" />
        <Skeleton className="h-4 w-4/5" />
        <Skeleton className="h-3 w-2/3" />
      </div>
    </div>
  );
}
