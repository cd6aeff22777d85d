import { describe, expect, it } from 'vitest';
import { ApiError } from '../api/apiError';
import type { GameLaunchBehavior } from '../settings/settingsStore';
import type { SyncOutcome } from './assetSync';
import { launchServer, updateServerAssets, type LaunchFlowDependencies } from './launchFlow';
import type { LaunchInstruction } from './records';

const server = { id: 's1', name: 'Origin' };
const steam: LaunchInstruction = { method: 'PROTOCOL_URL', url: 'steam://run/1841660//+connect 127.0.0.1:7777' };

function flow(options: { outcome?: SyncOutcome; launch?: () => Promise<LaunchInstruction>; autoUpdate?: boolean; behaviour?: GameLaunchBehavior; desktop?: boolean }) {
  const events: string[] = [];
  const deps: LaunchFlowDependencies = {
    syncServerAssets: async (_id, _name, mode) => {
      events.push(`sync:${mode}`);
      return options.outcome ?? 'ready';
    },
    requestLaunch: async () => {
      events.push('launch');
      return options.launch ? options.launch() : steam;
    },
    openExternalUrl: async (url) => void events.push(`open:${url}`),
    showToast: (toast) => void events.push(`toast:${toast.tone}:${toast.title}${toast.description ? ` / ${toast.description}` : ''}`),
    t: (key, values) => (values ? `${key}(${Object.values(values).join(',')})` : key),
    settings: () => ({ assetsAutoUpdate: options.autoUpdate ?? true, gameLaunchBehavior: options.behaviour ?? 'minimize' }),
    desktop: options.desktop ?? true,
    minimizeWindow: async () => void events.push('minimize'),
    exitProcess: async (code) => void events.push(`exit:${code}`),
  };
  const flags: string[] = [];
  const progress = {
    setPreparing: (on: boolean) => void flags.push(`preparing:${on}`),
    setLaunching: (on: boolean) => void flags.push(`launching:${on}`),
  };
  return { deps, events, flags, progress };
}

describe('launchServer', () => {
  it('syncs, hands the Steam URL over, tells the player, then applies the launch behaviour', async () => {
    const f = flow({ behaviour: 'close' });
    await launchServer(server, f.deps, f.progress);
    expect(f.events).toEqual([
      'sync:download',
      'launch',
      `open:${steam.url}`,
      'toast:success:server.launched(Origin) / server.launchedHint',
      'exit:0',
    ]);
    expect(f.flags).toEqual(['preparing:true', 'preparing:false', 'launching:true', 'launching:false']);
  });

  it.each<[GameLaunchBehavior, boolean, string[]]>([
    ['minimize', true, ['minimize']],
    ['stay', true, []],
    ['close', false, []],
    ['minimize', false, []],
  ])('after launching with %s (desktop %s)', async (behaviour, desktop, after) => {
    const f = flow({ behaviour, desktop });
    await launchServer(server, f.deps, f.progress);
    expect(f.events.slice(4)).toEqual(after);
  });

  it('only checks with automatic update off, and stops on an update to make', async () => {
    const f = flow({ autoUpdate: false, outcome: 'outdated' });
    await launchServer(server, f.deps, f.progress);
    expect(f.events).toEqual(['sync:check', 'toast:info:assets.updateRequired(Origin)']);
  });

  it('stops silently when the download was cancelled', async () => {
    const f = flow({ outcome: 'cancelled' });
    await launchServer(server, f.deps, f.progress);
    expect(f.events).toEqual(['sync:download']);
  });

  it.each<[SyncOutcome, string[]]>([
    ['error', ['launch', `open:${steam.url}`, 'toast:error:assets.launchAnyway', 'toast:success:server.launched(Origin) / server.launchedHint']],
    ['unavailable', ['launch', `open:${steam.url}`, 'toast:success:server.launched(Origin) / server.launchedHint']],
  ])('still launches after a sync that ends %s', async (outcome, expected) => {
    const f = flow({ outcome, behaviour: 'stay' });
    await launchServer(server, f.deps, f.progress);
    expect(f.events.slice(1)).toEqual(expected);
  });

  it('says one thing when the service is down for both the sync and the launch', async () => {
    const f = flow({ outcome: 'error', launch: () => Promise.reject(new ApiError(0, 'network_error', 'Impossible de joindre le serveur Kestrova')) });
    await launchServer(server, f.deps, f.progress);
    expect(f.events).toEqual(['sync:download', 'launch', 'toast:error:server.launchError / Impossible de joindre le serveur Kestrova']);
  });

  it('reports a refused launch with the service message and leaves the window alone', async () => {
    const f = flow({ launch: () => Promise.reject(new ApiError(403, 'rules_pending', 'Règlement à accepter')) });
    await launchServer(server, f.deps, f.progress);
    expect(f.events).toEqual(['sync:download', 'launch', 'toast:error:server.launchError / Règlement à accepter']);
    expect(f.flags.at(-1)).toBe('launching:false');
  });

  it.each(['javascript:alert(1)', 'https://example.com/run', 'not a url'])('refuses to hand over %s', async (url) => {
    const f = flow({ behaviour: 'close', launch: async () => ({ method: 'PROTOCOL_URL', url }) });
    await launchServer(server, f.deps, f.progress);
    expect(f.events).toEqual(['sync:download', 'launch', 'toast:error:server.launchError']);
  });

  it('starts nothing for an executable launch', async () => {
    const f = flow({ launch: async () => ({ method: 'EXECUTABLE', target: 'NanosWorld.exe', args: [] }) });
    await launchServer(server, f.deps, f.progress);
    expect(f.events).toEqual(['sync:download', 'launch', 'toast:info:server.executableSoon']);
  });
});

describe('updateServerAssets', () => {
  it.each<[SyncOutcome, string[]]>([
    ['ready', ['sync:download', 'toast:success:assets.updated(Origin)']],
    ['cancelled', ['sync:download']],
  ])('downloads and confirms only when %s', async (outcome, expected) => {
    const f = flow({ outcome, autoUpdate: false });
    await updateServerAssets(server, f.deps, f.progress);
    expect(f.events).toEqual(expected);
    expect(f.flags).toEqual(['preparing:true', 'preparing:false']);
  });
});
