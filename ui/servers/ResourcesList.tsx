import { useTranslation } from 'react-i18next';
import { ServerLogo } from '../shell/elements/ServerLogo';
import { useAssetStatus, type ServerAssetStatus } from './assetStatusStore';
import { cancelAssetSync, syncServerAssets } from './assetSyncInstance';
import { downloadPercent } from './playControlView';
import { hasPlayableAssets } from './playerState';
import type { ServerSummary } from './records';
import { useServerList } from './serverList';
import { formatSize } from './sizeFormats';

type Translate = (key: string, values?: Record<string, unknown>) => string;

export function resourceStatusText(record: ServerAssetStatus, t: Translate): string {
  const progress = record.progress;
  if (record.status === 'syncing' && progress?.phase === 'downloading' && progress.totalBytes > 0) {
    return t('settings.resources.status.downloading', {
      percent: downloadPercent(progress.doneBytes, progress.totalBytes),
      size: formatSize(progress.totalBytes),
    });
  }
  if (record.status === 'outdated' && record.pending) {
    return t('settings.resources.status.outdated', { size: formatSize(record.pending.bytes) });
  }
  // Outdated with no measured size (a cancelled download before any check).
  if (record.status === 'outdated') return t('settings.resources.status.outdatedUnknown');
  if (record.status === 'error' || record.status === 'unavailable') return record.error ?? t('settings.resources.status.error');
  if (record.status === 'syncing' || record.status === 'checking') return t('settings.resources.status.checking');
  return t(`settings.resources.status.${record.status}`);
}

const statusColour: Partial<Record<ServerAssetStatus['status'], string>> = {
  ready: 'text-success',
  outdated: 'text-accent',
  error: 'text-danger',
  unavailable: 'text-danger',
};

const button =
  'h-8 shrink-0 rounded-lg border border-line-strong px-3 text-[13px] font-medium text-ink transition-colors hover:bg-white/[0.06] disabled:pointer-events-none disabled:opacity-45';

function ResourceRow({ server }: { server: ServerSummary }) {
  const { t } = useTranslation();
  const record = useAssetStatus(server.id);
  let action;
  if (record.status === 'syncing') {
    action = (
      <button type="button" className={button} onClick={() => void cancelAssetSync()}>
        {t('assets.cancel')}
      </button>
    );
  } else if (record.status === 'outdated') {
    action = (
      <button type="button" className={`${button} border-accent/60 bg-accent/15 hover:bg-accent/25`} onClick={() => void syncServerAssets(server.id, server.name, 'download')}>
        {t('assets.updateNow')}
      </button>
    );
  } else {
    action = (
      <button type="button" className={button} disabled={record.status === 'checking'} onClick={() => void syncServerAssets(server.id, server.name, 'verify')}>
        {t('settings.resources.verify')}
      </button>
    );
  }
  return (
    <li className="flex items-center gap-3 py-3">
      <ServerLogo name={server.name} image={server.logoUrl} size={32} />
      <div className="min-w-0 flex-1">
        <p title={server.name} className="truncate text-sm font-medium text-ink">{server.name}</p>
        <p title={resourceStatusText(record, t)} className={`truncate text-xs tabular-nums ${statusColour[record.status] ?? 'text-ink-faint'}`}>{resourceStatusText(record, t)}</p>
      </div>
      {action}
    </li>
  );
}

/** For the settings page (desktop only): one row per server the player can play on, with its resource status. */
export function ResourcesList() {
  const { t } = useTranslation();
  const servers = useServerList();
  const playable = (servers.data ?? []).filter((server) => hasPlayableAssets(server.playerState));
  if (servers.data && playable.length === 0) return <p className="text-sm text-ink-faint">{t('settings.resources.none')}</p>;
  return (
    <ul className="divide-y divide-line">
      {playable.map((server) => (
        <ResourceRow key={server.id} server={server} />
      ))}
    </ul>
  );
}
