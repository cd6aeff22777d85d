import { useTranslation } from 'react-i18next';
import { CardRow } from '../shell/elements/CardRow';
import { SectionHeading } from '../shell/elements/SectionHeading';
import { PatchNoteCard, PatchNoteCardSkeleton } from './PatchNoteCard';
import { patchNoteQuery, usePatchNotes } from './patchNoteApi';

const cellWidth = 'w-[290px]';

/** The eight newest notes in a row; the count is how many of them are unread. */
export function LatestPatchNotesSection() {
  const { t } = useTranslation();
  const notes = usePatchNotes(patchNoteQuery(8));
  const unread = notes.data?.items.filter((note) => !note.isRead).length;
  return (
    <section aria-labelledby="home-latest-notes">
      <SectionHeading
        id="home-latest-notes"
        title={t('home.latestPatchNotes')}
        count={
          unread ? (
            <span aria-label={t('patchNotes.unread')} className="rounded-md bg-danger/15 px-1.5 py-0.5 text-xs font-semibold text-danger tabular-nums">
              {unread}
            </span>
          ) : null
        }
        seeAll={{ to: '/patch-notes', label: t('home.seeAll') }}
      />
      {notes.isPending || notes.data ? (
        <CardRow
          cellClassName={cellWidth}
          Placeholder={PatchNoteCardSkeleton}
          cards={notes.data?.items.map((note) => ({ key: note.id, card: <PatchNoteCard note={note} /> }))}
        />
      ) : null}
    </section>
  );
}
