import { useTranslation } from 'react-i18next';
import { SeededArt } from '../shell/elements/SeededArt';
import type { PatchNoteSummary } from './patchNoteApi';

type Pictured = Pick<PatchNoteSummary, 'slug' | 'coverUrl' | 'version'>;

/** The cover, or seeded art labelled with the version when there is one. */
export function NotePicture({ note, className = '', labelClassName }: { note: Pictured; className?: string; labelClassName?: string }) {
  if (note.coverUrl) return <img src={note.coverUrl} alt="" draggable={false} className={`object-cover ${className}`} />;
  return <SeededArt seed={note.slug} label={note.version ? `v${note.version}` : undefined} className={className} labelClassName={labelClassName} />;
}

const badge = 'rounded-md px-2 py-0.5 text-[11px] font-semibold leading-4';

export function TagBadges({ note, showNew = false }: { note: Pick<PatchNoteSummary, 'tags' | 'isRead'>; showNew?: boolean }) {
  const { t } = useTranslation();
  return (
    <>
      {showNew && !note.isRead ? <span className={`${badge} bg-danger text-white`}>{t('patchNotes.new')}</span> : null}
      {note.tags.map((tag) => (
        <span key={tag} className={`${badge} bg-black/55 text-white/90 backdrop-blur-sm`}>
          {t(`patchNotes.tags.${tag}`)}
        </span>
      ))}
    </>
  );
}

/** "Origin RP" or "Launcher". */
export function useNoteOrigin(): (note: Pick<PatchNoteSummary, 'serverName'>) => string {
  const { t } = useTranslation();
  return (note) => note.serverName ?? t('patchNotes.launcher');
}
