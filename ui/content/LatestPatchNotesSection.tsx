import { ChevronRight } from 'lucide-react';
import { useTranslation } from 'react-i18next';
import { Link } from 'react-router-dom';
import { PatchNoteCard, PatchNoteCardSkeleton } from './PatchNoteCard';
import { patchNoteQuery, usePatchNotes } from './patchNoteApi';

const cell = 'w-[290px] shrink-0 snap-start';

/** The eight newest notes in a row; the count is how many of them are unread. */
export function LatestPatchNotesSection() {
  const { t } = useTranslation();
  const notes = usePatchNotes(patchNoteQuery(8));
  const unread = notes.data?.items.filter((note) => !note.isRead).length;
  return (
    <section aria-labelledby="home-latest-notes">
      <div className="mb-3 flex items-center gap-2.5">
        <h2 id="home-latest-notes" className="font-display text-lg font-semibold text-ink">
          {t('home.latestPatchNotes')}
        </h2>
        {unread ? (
          <span aria-label={t('patchNotes.unread')} className="rounded-md bg-danger/15 px-1.5 py-0.5 text-xs font-semibold text-danger tabular-nums">
            {unread}
          </span>
        ) : null}
        <Link to="/patch-notes" className="ml-auto flex items-center gap-0.5 text-[13px] font-medium text-ink-muted transition-colors hover:text-ink">
          {t('home.seeAll')}
          <ChevronRight aria-hidden className="size-4" />
        </Link>
      </div>
      {notes.isPending ? (
        <div className="flex gap-5 overflow-hidden">
          {[0, 1, 2].map((index) => (
            <div key={index} className={cell}>
              <PatchNoteCardSkeleton />
            </div>
          ))}
        </div>
      ) : notes.data ? (
        <div className="-mx-1 flex snap-x snap-mandatory gap-5 overflow-x-auto px-1 pt-1 pb-3">
          {notes.data.items.map((note) => (
            <div key={note.id} className={cell}>
              <PatchNoteCard note={note} />
            </div>
          ))}
        </div>
      ) : null}
    </section>
  );
}
