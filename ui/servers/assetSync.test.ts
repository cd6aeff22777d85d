import { describe, expect, it } from 'vitest';
import { ApiError } from '../api/apiError';
import { BridgeError } from '../shell/bridge';
import { assetStatusOf, createAssetStatusStore, type AssetStatus } from './assetStatusStore';
import { createAssetSync, parseAssetError, type AssetProgressEvent, type AssetSyncDependencies } from './assetSync';
import type { ServerAssets } from './records';

const pack = (name: string, version = 'v2', totalBytes = 1000) => ({ name, version, fileCount: 3, totalBytes, updatedAt: '2026-12-01T10:00:00Z' });
const assetsWith = (packs = [pack('core')], token = 't1'): ServerAssets => ({
  packs,
  baseUrl: 'http://127.0.0.1:3000/files/s1',
  token,
  tokenExpiresAt: null,
});

interface SyncCall {
  request: Record<string, unknown>;
  emit(event: AssetProgressEvent): void;
  resolve(result: { downloadedBytes: number; downloadedFiles: number }): void;
  reject(text: string): void;
}

/** A scripted native side: every assets_sync call waits until the test settles it. */
function harness(options: { installed?: string | null; gameDir?: string | null; setting?: string | null; assets?: () => ServerAssets } = {}) {
  const store = createAssetStatusStore();
  const commands: string[] = [];
  const syncCalls: SyncCall[] = [];
  let fetches = 0;
  let clock = 0;
  let nextHandler: ((event: AssetProgressEvent) => void) | undefined;
  const waiters: (() => void)[] = [];
  const deps: AssetSyncDependencies = {
    desktop: true,
    apiBaseUrl: 'http://127.0.0.1:3000/',
    store,
    now: () => clock,
    accessToken: () => 'access-1',
    gameDir: () => options.setting ?? null,
    fetchAssets: async () => {
      fetches += 1;
      return options.assets ? options.assets() : assetsWith(undefined, `t${fetches}`);
    },
    openChannel: (handler) => {
      nextHandler = handler;
      return 'channel';
    },
    invoke: (command, args = {}) => {
      commands.push(command);
      if (command === 'assets_game_dir') return Promise.resolve(options.gameDir === undefined ? '/games/nanos' : options.gameDir);
      if (command === 'assets_installed_version') return Promise.resolve(options.installed ?? null);
      if (command === 'assets_cancel') return Promise.resolve(null);
      if (command !== 'assets_sync') return Promise.reject(`unexpected ${command}`);
      const handler = nextHandler as (event: AssetProgressEvent) => void;
      return new Promise((resolve, reject) => {
        syncCalls.push({ request: args.request as Record<string, unknown>, emit: handler, resolve, reject: (text) => reject(new BridgeError(text)) });
        waiters.splice(0).forEach((wake) => wake());
      });
    },
  };
  const statuses: AssetStatus[] = [];
  store.subscribe((state) => {
    const status = state.byServer.s1?.status;
    if (status && statuses.at(-1) !== status) statuses.push(status);
  });
  return {
    store,
    sync: createAssetSync(deps),
    commands,
    syncCalls,
    statuses,
    fetches: () => fetches,
    advance: (ms: number) => (clock += ms),
    /** Resolves once the nth assets_sync call has been made. */
    syncCall: async (index: number) => {
      while (syncCalls.length <= index) await new Promise<void>((wake) => waiters.push(wake));
      return syncCalls[index] as SyncCall;
    },
  };
}

describe('syncServerAssets', () => {
  it('shares one sync between identical calls and serialises different ones', async () => {
    const h = harness();
    const first = h.sync.syncServerAssets('s1', 'Origin');
    const second = h.sync.syncServerAssets('s1', 'Origin');
    const verify = h.sync.syncServerAssets('s1', 'Origin', 'verify');
    expect(second).toBe(first);
    (await h.syncCall(0)).resolve({ downloadedBytes: 0, downloadedFiles: 0 });
    await expect(first).resolves.toBe('ready');
    // The verify run only started after the download run ended.
    (await h.syncCall(1)).resolve({ downloadedBytes: 0, downloadedFiles: 0 });
    await expect(verify).resolves.toBe('ready');
    expect(h.syncCalls).toHaveLength(2);
    // Once settled, the same key starts a new run.
    const third = h.sync.syncServerAssets('s1', 'Origin');
    expect(third).not.toBe(first);
    (await h.syncCall(2)).resolve({ downloadedBytes: 0, downloadedFiles: 0 });
    await third;
  });

  it.each([
    ['no packs', assetsWith([])],
    ['no file host', { ...assetsWith(), baseUrl: null }],
  ])('is ready without any native call when there is %s', async (_case, assets) => {
    const h = harness({ assets: () => assets });
    await expect(h.sync.syncServerAssets('s1', 'Origin')).resolves.toBe('ready');
    expect(h.commands).toEqual([]);
    expect(assetStatusOf(h.store, 's1')).toMatchObject({ status: 'ready', serverName: 'Origin' });
  });

  it('skips an installed pack unless verifying', async () => {
    const h = harness({ installed: 'v2' });
    await expect(h.sync.syncServerAssets('s1', 'Origin', 'download')).resolves.toBe('ready');
    expect(h.syncCalls).toHaveLength(0);
    const verify = h.sync.syncServerAssets('s1', 'Origin', 'verify');
    (await h.syncCall(0)).resolve({ downloadedBytes: 0, downloadedFiles: 0 });
    await expect(verify).resolves.toBe('ready');
  });

  it('sends the request the synchroniser expects', async () => {
    const h = harness({ assets: () => assetsWith([pack('maps & cars')]), setting: '/custom/nanos' });
    const run = h.sync.syncServerAssets('s1', 'Origin', 'check');
    const call = await h.syncCall(0);
    expect(call.request).toEqual({
      serverId: 's1',
      pack: 'maps & cars',
      manifestUrl: 'http://127.0.0.1:3000/servers/s1/assets/maps%20%26%20cars/manifest',
      apiToken: 'access-1',
      baseUrl: 'http://127.0.0.1:3000/files/s1',
      downloadToken: 't1',
      gameDir: '/custom/nanos',
      dryRun: true,
    });
    call.resolve({ downloadedBytes: 0, downloadedFiles: 0 });
    await run;
  });

  it('renews the download token once, then reports the second refusal', async () => {
    const h = harness();
    const run = h.sync.syncServerAssets('s1', 'Origin');
    (await h.syncCall(0)).reject('token_expired: Jeton de téléchargement expiré');
    const retry = await h.syncCall(1);
    expect(retry.request.downloadToken).toBe('t2');
    retry.resolve({ downloadedBytes: 10, downloadedFiles: 1 });
    await expect(run).resolves.toBe('ready');
    expect(h.fetches()).toBe(2);

    const again = harness();
    const failing = again.sync.syncServerAssets('s1', 'Origin');
    (await again.syncCall(0)).reject('unauthorized: Jeton refusé');
    (await again.syncCall(1)).reject('token_expired: Jeton de téléchargement expiré');
    await expect(failing).resolves.toBe('error');
    expect(again.syncCalls).toHaveLength(2);
    expect(assetStatusOf(again.store, 's1')).toMatchObject({ status: 'error', error: 'Jeton de téléchargement expiré', progress: null });
  });

  it('does not retry other failures', async () => {
    const h = harness();
    const run = h.sync.syncServerAssets('s1', 'Origin');
    (await h.syncCall(0)).reject('io: Écriture impossible');
    await expect(run).resolves.toBe('error');
    expect(h.syncCalls).toHaveLength(1);
    expect(h.statuses).toEqual(['checking', 'syncing', 'error']);
  });

  it('reports what a check finds, then a cancelled update stays outdated without checking again', async () => {
    const h = harness({ assets: () => assetsWith([pack('core'), pack('maps')]) });
    const check = h.sync.syncServerAssets('s1', 'Origin', 'check');
    (await h.syncCall(0)).resolve({ downloadedBytes: 2048, downloadedFiles: 2 });
    (await h.syncCall(1)).resolve({ downloadedBytes: 1024, downloadedFiles: 1 });
    await expect(check).resolves.toBe('outdated');
    expect(assetStatusOf(h.store, 's1')).toMatchObject({ status: 'outdated', pending: { bytes: 3072, files: 3 } });
    expect(h.statuses).toEqual(['checking', 'outdated']);

    const update = h.sync.syncServerAssets('s1', 'Origin');
    (await h.syncCall(2)).reject('cancelled: Téléchargement annulé');
    await expect(update).resolves.toBe('cancelled');
    expect(assetStatusOf(h.store, 's1')).toMatchObject({ status: 'outdated', pending: { bytes: 3072, files: 3 }, progress: null, error: null });

    const next = h.sync.syncServerAssets('s1', 'Origin', 'check');
    (await h.syncCall(3)).resolve({ downloadedBytes: 0, downloadedFiles: 0 });
    (await h.syncCall(4)).resolve({ downloadedBytes: 0, downloadedFiles: 0 });
    await expect(next).resolves.toBe('ready');
    expect(h.statuses).toEqual(['checking', 'outdated', 'syncing', 'outdated', 'ready']);
  });

  it.each([
    [null, 'nanos world introuvable (installé via Steam ?)'],
    ['/mnt/jeux/nanos', 'Le dossier de nanos world choisi dans les paramètres est introuvable'],
  ])('is unavailable without a game directory (setting %s)', async (setting, text) => {
    const h = harness({ gameDir: null, setting });
    await expect(h.sync.syncServerAssets('s1', 'Origin')).resolves.toBe('unavailable');
    expect(assetStatusOf(h.store, 's1')).toMatchObject({ status: 'unavailable', error: text });
  });

  it('turns progress into a smoothed speed and ignores the events of a dry run', async () => {
    const h = harness();
    const run = h.sync.syncServerAssets('s1', 'Origin');
    const call = await h.syncCall(0);
    expect(assetStatusOf(h.store, 's1').progress).toMatchObject({ phase: 'checking', pack: 'core', totalBytes: 1000, speed: 0 });
    call.emit({ phase: 'checking', done: 2, total: 3 });
    expect(assetStatusOf(h.store, 's1').progress).toMatchObject({ checked: 2, toCheck: 3 });
    h.advance(200);
    call.emit({ phase: 'downloading', doneBytes: 100, totalBytes: 900, doneFiles: 0, totalFiles: 2 });
    expect(assetStatusOf(h.store, 's1').progress).toMatchObject({ phase: 'downloading', doneBytes: 100, speed: 0 });
    h.advance(800); // 1 s since the start: 1000 B/s
    call.emit({ phase: 'downloading', doneBytes: 1000, totalBytes: 900, doneFiles: 1, totalFiles: 2 });
    expect(assetStatusOf(h.store, 's1').progress?.speed).toBe(1000);
    h.advance(500); // 1000 B in 0.5 s: 2000 B/s, smoothed
    call.emit({ phase: 'downloading', doneBytes: 2000, totalBytes: 900, doneFiles: 2, totalFiles: 2 });
    expect(assetStatusOf(h.store, 's1').progress?.speed).toBeCloseTo(0.7 * 1000 + 0.3 * 2000);
    call.resolve({ downloadedBytes: 1500, downloadedFiles: 2 });
    await run;

    const dry = harness();
    const check = dry.sync.syncServerAssets('s1', 'Origin', 'check');
    const dryCall = await dry.syncCall(0);
    dryCall.emit({ phase: 'downloading', doneBytes: 5, totalBytes: 9, doneFiles: 0, totalFiles: 1 });
    expect(assetStatusOf(dry.store, 's1').progress).toBeNull();
    dryCall.resolve({ downloadedBytes: 0, downloadedFiles: 0 });
    await check;
    expect(dry.statuses).toEqual(['checking', 'ready']);
  });

  it('fails as a value when the service cannot be reached', async () => {
    const h = harness({
      assets: () => {
        throw new ApiError(0, 'network_error', 'Impossible de joindre le serveur Kestrova');
      },
    });
    await expect(h.sync.syncServerAssets('s1', 'Origin')).resolves.toBe('error');
    expect(assetStatusOf(h.store, 's1').error).toBe('Impossible de joindre le serveur Kestrova');
  });

  it('resolves ready at once outside the launcher', async () => {
    const sync = createAssetSync({ ...({} as AssetSyncDependencies), desktop: false });
    await expect(sync.syncServerAssets('s1', 'Origin')).resolves.toBe('ready');
  });
});

describe('parseAssetError', () => {
  it.each([
    ['network: Connexion perdue: délai dépassé', 'network', 'Connexion perdue: délai dépassé'],
    ['busy', 'busy', 'busy'],
  ])('reads %s', (text, code, message) => {
    expect(parseAssetError(new BridgeError(text))).toEqual({ code, message });
  });
});
