import { ApiError } from '../api/apiError';
import { BridgeError } from '../shell/bridge';
import { assetStatusOf, type AssetStatusStore, type ServerAssetStatus, type SyncProgress } from './assetStatusStore';
import type { AssetPack, ServerAssets } from './records';
import { nextSpeed, type SpeedSample } from './speed';

export type SyncMode = 'check' | 'download' | 'verify';
export type SyncOutcome = 'ready' | 'outdated' | 'cancelled' | 'error' | 'unavailable';

/** What the native synchroniser sends on the progress channel. */
export type AssetProgressEvent =
  | { phase: 'checking'; done: number; total: number }
  | { phase: 'downloading'; doneBytes: number; totalBytes: number; doneFiles: number; totalFiles: number };

export interface SyncResult {
  version: string;
  downloadedFiles: number;
  downloadedBytes: number;
}

export interface AssetSyncDependencies {
  /** False in a plain browser: there is nothing to sync into. */
  desktop: boolean;
  invoke(command: string, args?: Record<string, unknown>): Promise<unknown>;
  /** A progress channel that serialises as its reference when sent to the shell. */
  openChannel(onMessage: (event: AssetProgressEvent) => void): unknown;
  fetchAssets(serverId: string): Promise<ServerAssets>;
  gameDir(): string | null;
  accessToken(): string | null;
  apiBaseUrl: string;
  store: AssetStatusStore;
  now(): number;
}

export const gameDirMissingText = {
  custom: 'Le dossier de nanos world choisi dans les paramètres est introuvable',
  automatic: 'nanos world introuvable (installé via Steam ?)',
} as const;

/** A failed command reads as "code: message"; the whole text is both when there is no separator. */
export function parseAssetError(error: unknown): { code: string; message: string } {
  if (error instanceof ApiError) return { code: error.code, message: error.message };
  const text = error instanceof BridgeError ? error.text : typeof error === 'string' ? error : error instanceof Error ? error.message : String(error);
  const separator = text.indexOf(': ');
  if (separator < 0) return { code: text, message: text };
  return { code: text.slice(0, separator), message: text.slice(separator + 2) };
}

class RunFailure extends Error {
  constructor(readonly code: string, message: string) {
    super(message);
  }
}

const renewableCodes = new Set(['token_expired', 'unauthorized']);

export interface AssetSync {
  syncServerAssets(serverId: string, serverName: string, mode?: SyncMode): Promise<SyncOutcome>;
  cancelAssetSync(): Promise<void>;
}

export function createAssetSync(deps: AssetSyncDependencies): AssetSync {
  const { store } = deps;
  const inFlight = new Map<string, Promise<SyncOutcome>>();
  // Every sync waits for the previous one: the native side runs one at a time.
  let chain: Promise<unknown> = Promise.resolve();

  const update = (serverId: string, fields: Partial<ServerAssetStatus>) => store.getState().update(serverId, fields);

  function manifestUrl(serverId: string, pack: string): string {
    const base = deps.apiBaseUrl.endsWith('/') ? deps.apiBaseUrl.slice(0, -1) : deps.apiBaseUrl;
    return `${base}/servers/${serverId}/assets/${encodeURIComponent(pack)}/manifest`;
  }

  async function syncPack(serverId: string, pack: AssetPack, assets: ServerAssets, gameDir: string | null, visible: boolean): Promise<SyncResult> {
    let progress: SyncProgress = {
      phase: 'checking',
      pack: pack.name,
      checked: 0,
      toCheck: 0,
      doneBytes: 0,
      totalBytes: pack.totalBytes,
      doneFiles: 0,
      totalFiles: 0,
      speed: 0,
    };
    if (visible) update(serverId, { status: 'syncing', error: null, progress });
    let sample: SpeedSample = { at: deps.now(), bytes: 0 };
    const onEvent = (event: AssetProgressEvent) => {
      if (!visible) return;
      if (event.phase === 'checking') {
        progress = { ...progress, checked: event.done, toCheck: event.total };
      } else {
        const reading = nextSpeed(progress.speed, sample, deps.now(), event.doneBytes);
        sample = reading.sample;
        progress = {
          ...progress,
          phase: 'downloading',
          speed: reading.speed,
          doneBytes: event.doneBytes,
          totalBytes: event.totalBytes,
          doneFiles: event.doneFiles,
          totalFiles: event.totalFiles,
        };
      }
      update(serverId, { progress });
    };
    const request = {
      serverId,
      pack: pack.name,
      manifestUrl: manifestUrl(serverId, pack.name),
      apiToken: deps.accessToken() ?? '',
      baseUrl: assets.baseUrl,
      downloadToken: assets.token ?? '',
      gameDir,
      dryRun: !visible,
    };
    try {
      return (await deps.invoke('assets_sync', { request, onEvent: deps.openChannel(onEvent) })) as SyncResult;
    } catch (error) {
      const { code, message } = parseAssetError(error);
      throw new RunFailure(code, message);
    }
  }

  async function run(serverId: string, serverName: string, mode: SyncMode): Promise<SyncOutcome> {
    const current = assetStatusOf(store, serverId);
    // An outdated server keeps showing as outdated while it is looked at again.
    update(serverId, current.status === 'outdated' ? { serverName } : { serverName, status: 'checking' });
    try {
      let assets = await deps.fetchAssets(serverId);
      if (assets.packs.length === 0 || assets.baseUrl === null) {
        update(serverId, { status: 'ready', progress: null, pending: null, error: null });
        return 'ready';
      }
      const gameDirSetting = deps.gameDir();
      const gameDir = (await deps.invoke('assets_game_dir', { custom: gameDirSetting })) as string | null;
      if (!gameDir) {
        update(serverId, {
          status: 'unavailable',
          progress: null,
          pending: null,
          error: gameDirSetting ? gameDirMissingText.custom : gameDirMissingText.automatic,
        });
        return 'unavailable';
      }
      const visible = mode !== 'check';
      const totals = { bytes: 0, files: 0 };
      for (const pack of assets.packs) {
        const installed = await deps.invoke('assets_installed_version', { serverId, pack: pack.name, gameDir: gameDirSetting });
        if (installed === pack.version && mode !== 'verify') continue;
        let result: SyncResult;
        try {
          result = await syncPack(serverId, pack, assets, gameDirSetting, visible);
        } catch (error) {
          if (!(error instanceof RunFailure) || !renewableCodes.has(error.code)) throw error;
          // The download token may have expired: one more try with a fresh one.
          assets = await deps.fetchAssets(serverId);
          result = await syncPack(serverId, pack, assets, gameDirSetting, visible);
        }
        if (mode === 'check') {
          totals.bytes += result.downloadedBytes;
          totals.files += result.downloadedFiles;
        }
      }
      if (mode === 'check' && totals.files > 0) {
        update(serverId, { status: 'outdated', pending: totals, progress: null, error: null });
        return 'outdated';
      }
      update(serverId, { status: 'ready', progress: null, pending: null, error: null });
      return 'ready';
    } catch (error) {
      const { code, message } = error instanceof RunFailure ? error : parseAssetError(error);
      if (code === 'cancelled') {
        update(serverId, { status: 'outdated', progress: null, error: null });
        return 'cancelled';
      }
      update(serverId, { status: 'error', progress: null, error: message });
      return 'error';
    }
  }

  function syncServerAssets(serverId: string, serverName: string, mode: SyncMode = 'download'): Promise<SyncOutcome> {
    if (!deps.desktop) return Promise.resolve('ready');
    const key = `${serverId}:${mode}`;
    const running = inFlight.get(key);
    if (running) return running;
    const promise = chain.then(() => run(serverId, serverName, mode));
    chain = promise;
    inFlight.set(key, promise);
    void promise.finally(() => {
      if (inFlight.get(key) === promise) inFlight.delete(key);
    });
    return promise;
  }

  return {
    syncServerAssets,
    cancelAssetSync: () => (deps.desktop ? deps.invoke('assets_cancel').then(() => undefined, () => undefined) : Promise.resolve()),
  };
}
