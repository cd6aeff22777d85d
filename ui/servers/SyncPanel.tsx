import './sync-panel.css';
import { enterFrom, leaveTo, settleEase } from '../shell/motion/motion';
import { Presence } from '../shell/motion/Presence';
import { AlertTriangle, Download, RefreshCw, X } from 'lucide-react';
import { useTranslation } from 'react-i18next';
import { sidebarWidth } from '../shell/layout/Sidebar';
import { useOwnsChrome } from '../shell/theme/ActiveTheme';
import { railWidth } from '../shell/themed/ThemedRail';
import { useSidebarCollapsed } from '../shell/layout/useWindowWidth';
import { useAllAssetStatuses, type ServerAssetStatus, type SyncProgress } from './assetStatusStore';
import { cancelAssetSync, syncServerAssets } from './assetSyncInstance';
import { formatDuration, formatSize } from './sizeFormats';

/** The bar's percentage, or null when it cannot be known yet. */
export function panelPercent(progress: SyncProgress | null): number | null {
  if (!progress) return null;
  if (progress.phase === 'downloading') return progress.totalBytes === 0 ? 100 : Math.floor((progress.doneBytes / progress.totalBytes) * 100);
  return progress.toCheck > 0 ? Math.floor((progress.checked / progress.toCheck) * 100) : null;
}

const shown = new Set(['syncing', 'error', 'outdated']);

const secondaryButton =
  'h-8 rounded-lg border border-line-strong px-3 text-[13px] font-medium text-ink transition-colors hover:bg-white/[0.06]';
const primaryButton = 'h-8 rounded-lg bg-accent px-3 text-[13px] font-semibold text-white transition-colors hover:bg-accent-strong';

function SyncingCard({ record }: { record: ServerAssetStatus }) {
  const { t } = useTranslation();
  const progress = record.progress;
  const percent = panelPercent(progress);
  const downloading = progress?.phase === 'downloading';
  return (
    <>
      <div className="flex items-start gap-3">
        <Download aria-hidden className="mt-0.5 size-4 shrink-0 text-accent" />
        <p className="min-w-0 flex-1 text-[13px] leading-snug font-semibold text-ink">
          {t(downloading ? 'assets.downloading' : 'assets.checking', { name: record.serverName })}
        </p>
        {percent !== null ? <span className="text-[13px] font-semibold text-ink tabular-nums">{`${percent} %`}</span> : null}
        <button
          type="button"
          aria-label={t('assets.cancel')}
          title={t('assets.cancel')}
          onClick={() => void cancelAssetSync()}
          className="-mt-0.5 -mr-1 flex size-6 items-center justify-center rounded-md text-ink-faint transition-colors hover:bg-white/[0.07] hover:text-ink"
        >
          <X aria-hidden className="size-4" />
        </button>
      </div>
      <div role="progressbar" aria-valuenow={percent ?? undefined} aria-valuemin={0} aria-valuemax={100} className="mt-3 h-1.5 overflow-hidden rounded-full bg-white/[0.07]">
        {percent !== null ? (
          <div className="h-full rounded-full bg-accent transition-[width] duration-300" style={{ width: `${percent}%` }} />
        ) : (
          <div className="h-full w-1/3 animate-[sync-pulse_1.4s_ease-in-out_infinite] rounded-full bg-accent/70" />
        )}
      </div>
      {downloading && progress ? (
        <div className="mt-2 flex items-center justify-between gap-3 text-[11.5px] text-ink-muted tabular-nums">
          <span>{`${formatSize(progress.doneBytes)} / ${formatSize(progress.totalBytes)}`}</span>
          {progress.speed > 0 ? (
            <span>{`${formatSize(progress.speed)}/s · ${formatDuration((progress.totalBytes - progress.doneBytes) / progress.speed)}`}</span>
          ) : null}
        </div>
      ) : null}
    </>
  );
}

function PanelCard({ serverId, record }: { serverId: string; record: ServerAssetStatus }) {
  const { t } = useTranslation();
  const retry = () => void syncServerAssets(serverId, record.serverName, 'download');
  if (record.status === 'syncing') return <SyncingCard record={record} />;
  if (record.status === 'error') {
    return (
      <>
        <div className="flex items-start gap-3">
          <AlertTriangle aria-hidden className="mt-0.5 size-4 shrink-0 text-danger" />
          <div className="min-w-0 flex-1">
            <p className="text-[13px] leading-snug font-semibold text-ink">{t('assets.errorTitle', { name: record.serverName })}</p>
            <p className="mt-1 line-clamp-2 text-xs text-ink-muted">{record.error}</p>
          </div>
        </div>
        <div className="mt-3 flex justify-end">
          <button type="button" onClick={retry} className={secondaryButton}>
            {t('assets.retry')}
          </button>
        </div>
      </>
    );
  }
  return (
    <>
      <div className="flex items-start gap-3">
        <RefreshCw aria-hidden className="mt-0.5 size-4 shrink-0 text-accent" />
        <div className="min-w-0 flex-1">
          <p className="text-[13px] leading-snug font-semibold text-ink">{t('assets.updateAvailable', { name: record.serverName })}</p>
          {record.pending ? (
            <p className="mt-1 text-xs text-ink-muted tabular-nums">
              {t('assets.updateSize', { size: formatSize(record.pending.bytes), count: record.pending.files })}
            </p>
          ) : null}
        </div>
      </div>
      <div className="mt-3 flex justify-end">
        <button type="button" onClick={retry} className={primaryButton}>
          {t('assets.updateNow')}
        </button>
      </div>
    </>
  );
}

/** Bottom left, above the pages: one card per server downloading, failed or with an update waiting. */
export function SyncPanel() {
  const statuses = useAllAssetStatuses();
  const entries = Object.entries(statuses).filter(([, record]) => shown.has(record.status));
  const ownsChrome = useOwnsChrome();
  const { collapsed } = useSidebarCollapsed();
  // Bottom left of the pages, clear of the sidebar's own buttons.
  const left = (ownsChrome ? railWidth : collapsed ? sidebarWidth.collapsed : sidebarWidth.expanded) + 16;
  return (
    <div
      aria-live="polite"
      style={{ left }}
      className="pointer-events-none fixed bottom-4 z-[60] flex w-[320px] flex-col-reverse gap-2.5 transition-[left] duration-300"
    >
      <Presence initial={false}>
        {entries.map(([serverId, record]) => (
          <div
            key={serverId}
            style={{
              ...enterFrom({ y: 12, scale: 0.98, duration: 0.22, ease: settleEase }),
              ...leaveTo({ y: 8, scale: 0.98, duration: 0.15, ease: settleEase }),
            }}
            className="pointer-events-auto rounded-2xl border border-line-strong bg-surface-overlay p-4 shadow-2xl shadow-black/50"
          >
            <PanelCard serverId={serverId} record={record} />
          </div>
        ))}
      </Presence>
    </div>
  );
}
