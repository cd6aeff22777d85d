import type { ServerAssetStatus } from './assetStatusStore';
import type { ServerSummary } from './records';
import { formatSize } from './sizeFormats';

export interface PlayControlView {
  label: string;
  tooltip: string;
  disabled: boolean;
  busy: boolean;
  ready: boolean;
  needsUpdate: boolean;
}

export interface PlayControlInput {
  server: Pick<ServerSummary, 'playerState'>;
  assets: ServerAssetStatus;
  /** This button awaits a sync it started. */
  preparing: boolean;
  /** The launch call is pending. */
  launching: boolean;
  t(key: string, values?: Record<string, unknown>): string;
}

export function downloadPercent(doneBytes: number, totalBytes: number): number {
  return Math.floor((doneBytes / totalBytes) * 100);
}

export function playControlView({ server, assets, preparing, launching, t }: PlayControlInput): PlayControlView {
  const state = server.playerState;
  const syncing = assets.status === 'syncing';
  const needsUpdate = state.kind === 'READY' && assets.status === 'outdated';
  const busy = launching || preparing || syncing;
  let label: string;
  if (launching) {
    label = t('server.launching');
  } else if (preparing || syncing) {
    const progress = assets.progress;
    label =
      progress?.phase === 'downloading' && progress.totalBytes > 0
        ? t('assets.buttonDownloading', { percent: downloadPercent(progress.doneBytes, progress.totalBytes) })
        : t('assets.buttonChecking');
  } else if (needsUpdate && assets.pending) {
    label = t('assets.buttonUpdate', { size: formatSize(assets.pending.bytes) });
  } else {
    label = t(`server.cta.${state.kind}`);
  }
  const offline = state.kind === 'MAINTENANCE' || state.kind === 'OFFLINE';
  return {
    label,
    tooltip: state.kind === 'MAINTENANCE' && state.message !== null ? state.message : label,
    disabled: offline || busy,
    busy,
    ready: state.kind === 'READY',
    needsUpdate,
  };
}
