import { useEffect } from 'react';
import { useSettings } from '../settings/settingsStore';
import { isDesktop } from '../shell/bridge';
import { syncServerAssets } from './assetSyncInstance';
import { startBackgroundChecks } from './backgroundChecks';
import type { ServerSummary } from './records';
import { useServerList } from './serverList';

/** Started by the signed-in frame once the server list is known; desktop only. */
function useBackgroundAssetChecks(servers: readonly ServerSummary[] | undefined) {
  const autoUpdate = useSettings((state) => state.assetsAutoUpdate);
  const gameDir = useSettings((state) => state.gameDir);
  // What the schedule is built from, not the list's identity: a refetch that
  // only moves player counts does not start a new round of checks.
  const listKey = servers
    ? JSON.stringify(servers.map((server) => [server.id, server.name, server.playerState.kind]))
    : null;
  useEffect(() => {
    if (!isDesktop || !servers) return;
    return startBackgroundChecks(servers, autoUpdate, {
      syncServerAssets,
      now: () => Date.now(),
      setInterval: (run, ms) => {
        const timer = window.setInterval(run, ms);
        return () => window.clearInterval(timer);
      },
      onFocus: (run) => {
        window.addEventListener('focus', run);
        return () => window.removeEventListener('focus', run);
      },
    });
    // eslint-disable-next-line react-hooks/exhaustive-deps -- `listKey` stands for `servers`
  }, [listKey, autoUpdate, gameDir]);
}

/** The checks as a task of the signed-in frame, following the server list. */
export function BackgroundAssetChecks() {
  const servers = useServerList();
  useBackgroundAssetChecks(servers.data);
  return null;
}
