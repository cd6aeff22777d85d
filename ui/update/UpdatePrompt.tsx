import { Download } from 'lucide-react';
import { useTranslation } from 'react-i18next';
import { DialogFrame } from '../shell/elements/Dialog';
import { useUpdates, useUpdateStore } from './updateContext';
import type { UpdateState } from './updateStore';

/** The prompt is up while an update not postponed waits and nothing else runs. */
export function promptVisible({ available, phase, dismissedVersion }: UpdateState): boolean {
  return available !== null && (phase === 'idle' || phase === 'checking') && available.version !== dismissedVersion;
}

export function UpdatePrompt() {
  const { t } = useTranslation();
  const store = useUpdateStore();
  const open = useUpdates(promptVisible);
  const available = useUpdates((state) => state.available);
  const current = useUpdates((state) => state.currentVersion);
  if (!available) return null;
  const notes = available.body?.trim() ?? '';
  const { dismiss, install } = store.getState();
  return (
    <DialogFrame
      open={open}
      onOpenChange={(next) => (next ? undefined : dismiss())}
      size="sm"
      unprompted
      title={t('updates.promptTitle')}
      description={t('updates.promptText', { version: available.version, current: current ?? '' })}
      footer={
        <>
          <button
            type="button"
            onClick={dismiss}
            className="h-9 rounded-lg px-4 text-sm font-medium text-ink-muted transition-colors hover:bg-white/[0.05] hover:text-ink"
          >
            {t('updates.later')}
          </button>
          <button
            type="button"
            onClick={() => void install()}
            className="inline-flex h-9 items-center gap-2 rounded-lg bg-accent px-4 text-sm font-semibold text-white transition-colors hover:bg-accent-strong"
          >
            <Download aria-hidden className="size-4" />
            {t('updates.installNow')}
          </button>
        </>
      }
    >
      {notes ? (
        <section className="rounded-xl border border-line bg-white/[0.025] px-4 py-3">
          <h3 className="text-[11px] font-semibold tracking-wider text-ink-faint uppercase">{t('updates.notes')}</h3>
          <p className="mt-2 text-sm leading-relaxed break-words whitespace-pre-wrap text-ink select-text">{notes}</p>
        </section>
      ) : (
        <p className="text-sm text-ink-muted">{t('updates.restartHint')}</p>
      )}
    </DialogFrame>
  );
}
