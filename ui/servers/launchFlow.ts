import { isApiError } from '../api/apiError';
import type { GameLaunchBehavior } from '../settings/settingsStore';
import type { ToastInput } from '../shell/toasts/toastStore';
import type { SyncMode, SyncOutcome } from './assetSync';
import type { LaunchInstruction, ServerSummary } from './records';

export interface LaunchFlowDependencies {
  syncServerAssets(serverId: string, serverName: string, mode: SyncMode): Promise<SyncOutcome>;
  requestLaunch(serverId: string): Promise<LaunchInstruction>;
  openExternalUrl(url: string): Promise<void>;
  showToast(toast: ToastInput): void;
  t(key: string, values?: Record<string, unknown>): string;
  /** Read at the moment of use: the player may change them while a sync runs. */
  settings(): { assetsAutoUpdate: boolean; gameLaunchBehavior: GameLaunchBehavior };
  desktop: boolean;
  minimizeWindow(): Promise<void>;
  exitProcess(code: number): Promise<void>;
}

type Server = Pick<ServerSummary, 'id' | 'name'>;

/** Protocol launches go to Steam only: any other scheme from the service is refused, not opened. */
export function isSteamUrl(url: string): boolean {
  try {
    return new URL(url).protocol === 'steam:';
  } catch {
    return false;
  }
}

export interface LaunchProgress {
  setPreparing(preparing: boolean): void;
  setLaunching(launching: boolean): void;
}

export async function updateServerAssets(server: Server, deps: LaunchFlowDependencies, progress: Pick<LaunchProgress, 'setPreparing'>) {
  progress.setPreparing(true);
  try {
    const outcome = await deps.syncServerAssets(server.id, server.name, 'download');
    if (outcome === 'ready') deps.showToast({ tone: 'success', title: deps.t('assets.updated', { name: server.name }) });
  } finally {
    progress.setPreparing(false);
  }
}

async function applyLaunchBehaviour(deps: LaunchFlowDependencies) {
  if (!deps.desktop) return;
  const behaviour = deps.settings().gameLaunchBehavior;
  if (behaviour === 'minimize') await deps.minimizeWindow();
  else if (behaviour === 'close') await deps.exitProcess(0);
}

/** Brings the resources up to date, then asks the service how to start the game and hands that over. */
export async function launchServer(server: Server, deps: LaunchFlowDependencies, progress: LaunchProgress) {
  progress.setPreparing(true);
  let outcome: SyncOutcome;
  try {
    outcome = await deps.syncServerAssets(server.id, server.name, deps.settings().assetsAutoUpdate ? 'download' : 'check');
  } finally {
    progress.setPreparing(false);
  }
  if (outcome === 'outdated') {
    deps.showToast({ tone: 'info', title: deps.t('assets.updateRequired', { name: server.name }) });
    return;
  }
  if (outcome === 'cancelled') return;

  progress.setLaunching(true);
  try {
    const instruction = await deps.requestLaunch(server.id);
    if (instruction.method === 'EXECUTABLE') {
      deps.showToast({ tone: 'info', title: deps.t('server.executableSoon') });
      return;
    }
    if (!isSteamUrl(instruction.url)) throw new Error('unexpected launch URL scheme');
    await deps.openExternalUrl(instruction.url);
    // The game fetches missing resources itself, only more slowly. Said once the game is
    // on its way: when the launch fails too (the service is down), its error is the one message.
    if (outcome === 'error') deps.showToast({ tone: 'error', title: deps.t('assets.launchAnyway') });
    deps.showToast({ tone: 'success', title: deps.t('server.launched', { name: server.name }), description: deps.t('server.launchedHint') });
  } catch (error) {
    deps.showToast({
      tone: 'error',
      title: deps.t('server.launchError'),
      ...(isApiError(error) ? { description: error.message } : {}),
    });
    return;
  } finally {
    progress.setLaunching(false);
  }
  await applyLaunchBehaviour(deps);
}
