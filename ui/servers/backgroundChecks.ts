import type { SyncMode, SyncOutcome } from './assetSync';
import { hasPlayableAssets } from './playerState';
import type { ServerSummary } from './records';

export const checkIntervalMs = 300_000;
export const focusCheckAfterMs = 120_000;

export interface BackgroundCheckDependencies {
  syncServerAssets(serverId: string, serverName: string, mode: SyncMode): Promise<SyncOutcome>;
  now(): number;
  setInterval(run: () => void, ms: number): () => void;
  onFocus(run: () => void): () => void;
}

/**
 * Keeps the playable servers' resources in step: at once, every five minutes,
 * and on focus after two quiet minutes. The returned function stops it all.
 */
export function startBackgroundChecks(
  servers: readonly ServerSummary[],
  autoUpdate: boolean,
  deps: BackgroundCheckDependencies,
): () => void {
  const concerned = servers.filter((server) => hasPlayableAssets(server.playerState));
  const mode: SyncMode = autoUpdate ? 'download' : 'check';
  let lastRun = 0;
  const runAll = () => {
    lastRun = deps.now();
    for (const server of concerned) void deps.syncServerAssets(server.id, server.name, mode);
  };
  runAll();
  const stopInterval = deps.setInterval(runAll, checkIntervalMs);
  const stopFocus = deps.onFocus(() => {
    if (deps.now() - lastRun > focusCheckAfterMs) runAll();
  });
  return () => {
    stopInterval();
    stopFocus();
  };
}
