import { useTranslation } from 'react-i18next';
import { Link } from 'react-router-dom';
import { crimsonArt } from '../art';
import { patchNoteQuery, usePatchNotes, type PatchNoteSummary } from '../patchNoteApi';

const TILES = 3;

function NoteTile({ note }: { note: PatchNoteSummary }) {
  const { t } = useTranslation();
  return (
    <Link
      to={`/patch-notes/${encodeURIComponent(note.slug)}`}
      title={note.title}
      className="group relative block size-full overflow-hidden rounded-[10px] bg-black"
    >
      <img
        src={note.coverUrl ?? crimsonArt.cover}
        alt=""
        draggable={false}
        className="size-full object-cover opacity-90 transition-transform duration-500 group-hover:scale-105"
      />
      <span aria-hidden className="absolute inset-0 bg-gradient-to-t from-black/70 via-transparent to-transparent" />
      <span
        className="absolute bottom-3 left-3 max-w-[calc(100%-24px)] truncate bg-[length:100%_100%] px-3 py-1 font-display text-xs font-bold tracking-wide text-white uppercase"
        style={{ backgroundImage: `url(${crimsonArt.brushChip})` }}
      >
        {note.version ? t('bc.home.update', { version: note.version }) : note.title}
      </span>
      {note.isRead ? null : (
        <span aria-label={t('patchNotes.new')} className="absolute top-3 right-3 size-2.5 rounded-full bg-accent shadow-[0_0_10px] shadow-accent" />
      )}
    </Link>
  );
}

/** Three tiles of the active server's newest notes (of any scope without one); gaps stay as empty tiles. */
export function LatestServerNotes({ serverId }: { serverId: string | undefined }) {
  const notes = usePatchNotes(patchNoteQuery(TILES, serverId));
  const items = notes.data?.items.slice(0, TILES) ?? [];
  return (
    <ul className="grid w-full max-w-[890px] grid-cols-3 gap-5">
      {Array.from({ length: TILES }, (_, index) => {
        const note = items[index];
        return (
          <li
            key={note?.id ?? `empty-${index}`}
            data-testid={note ? undefined : 'empty-note-tile'}
            className={`aspect-[278/166] rounded-xl ${index === 0 ? 'bg-gradient-to-br from-[#ff6b5e] via-accent to-[#5a0d10] p-[2px]' : ''}`}
          >
            {note ? <NoteTile note={note} /> : <div className="size-full rounded-[10px] border border-white/10 bg-white/[0.05] backdrop-blur-sm" />}
          </li>
        );
      })}
    </ul>
  );
}
