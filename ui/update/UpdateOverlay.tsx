import { RotateCw } from 'lucide-react';
import { useId } from 'react';
import { useTranslation } from 'react-i18next';
import { KestrovaMark } from '../shell/elements/KestrovaMark';
import { dragRegion } from '../shell/window/windowControls';
import { useUpdates, useUpdateStore } from './updateContext';
import { downloadPercent } from './updateStore';

const buttonBase = 'inline-flex h-9 items-center gap-2 rounded-lg px-4 text-sm transition-colors';

function Failure({ titleId }: { titleId: string }) {
  const { t } = useTranslation();
  const store = useUpdateStore();
  const error = useUpdates((state) => state.error);
  const { dismissError, install } = store.getState();
  return (
    <>
      <h2 id={titleId} className="mt-6 font-display text-xl font-semibold text-ink">
        {t('updates.failedTitle')}
      </h2>
      <p className="mt-2 text-sm leading-relaxed text-ink-muted">{t('updates.failedText')}</p>
      {error ? (
        <p className="mt-4 w-full rounded-lg border border-line-strong bg-white/[0.03] px-3 py-2 font-mono text-xs break-all text-ink-muted select-text">
          {error}
        </p>
      ) : null}
      <div className="mt-6 flex gap-2">
        <button type="button" onClick={dismissError} className={`${buttonBase} font-medium text-ink-muted hover:bg-white/[0.06] hover:text-ink`}>
          {t('updates.later')}
        </button>
        <button type="button" onClick={() => void install()} className={`${buttonBase} bg-accent font-semibold text-white hover:bg-accent-strong`}>
          <RotateCw aria-hidden className="size-4" />
          {t('updates.retry')}
        </button>
      </div>
    </>
  );
}

function Progress({ titleId }: { titleId: string }) {
  const { t } = useTranslation();
  const store = useUpdateStore();
  const installing = useUpdates((state) => state.phase === 'installing');
  const version = useUpdates((state) => state.available?.version ?? '');
  const percent = useUpdates((state) => downloadPercent(state.downloaded, state.total));
  const shownPercent = installing ? null : percent;
  const caption = installing ? t('updates.restartHint') : shownPercent === null ? '…' : `${shownPercent} %`;
  return (
    <>
      <h2 id={titleId} className="mt-6 font-display text-xl font-semibold text-ink">
        {t(installing ? 'updates.installing' : 'updates.downloading')}
      </h2>
      <p className="mt-1 text-sm text-ink-muted tabular-nums">{t('updates.version', { version })}</p>
      <div
        role="progressbar"
        aria-label={t(installing ? 'updates.installing' : 'updates.downloading')}
        aria-valuemin={0}
        aria-valuemax={100}
        aria-valuenow={shownPercent ?? undefined}
        className="mt-6 h-1.5 w-full overflow-hidden rounded-full bg-white/[0.08]"
      >
        {shownPercent === null ? (
          <div data-pulsing className="h-full w-1/3 animate-pulse rounded-full bg-accent" />
        ) : (
          <div className="h-full rounded-full bg-accent transition-[width] duration-300 ease-out" style={{ width: `${shownPercent}%` }} />
        )}
      </div>
      <p className="mt-3 text-[13px] text-ink-muted tabular-nums">{caption}</p>
      {/* Kept in the layout while installing, so the overlay does not move; nothing can be stopped then. */}
      <button
        type="button"
        disabled={installing}
        onClick={() => void store.getState().cancelDownload()}
        className={`${buttonBase} mt-5 font-medium text-ink-muted hover:bg-white/[0.06] hover:text-ink ${installing ? 'invisible' : ''}`}
      >
        {t('updates.cancel')}
      </button>
    </>
  );
}

/** Over the whole window while the update downloads, installs or has failed; it also moves the window. */
export function UpdateOverlay() {
  const titleId = useId();
  const phase = useUpdates((state) => state.phase);
  if (phase !== 'downloading' && phase !== 'installing' && phase !== 'error') return null;
  return (
    <div
      role="alertdialog"
      aria-modal="true"
      aria-labelledby={titleId}
      {...dragRegion}
      className="fixed inset-0 z-[1000] grid place-items-center bg-canvas/[0.93] backdrop-blur-xl"
    >
      <div className="flex w-[360px] flex-col items-center text-center">
        <KestrovaMark size={56} className="drop-shadow-[0_8px_24px_var(--color-accent)]" />
        {phase === 'error' ? <Failure titleId={titleId} /> : <Progress titleId={titleId} />}
      </div>
    </div>
  );
}
