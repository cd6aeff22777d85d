// What the settings page asks of the desktop shell. Outside it `desktop` is
// false and the page shows the desktop-only text in place of these controls.
import { invoke, isDesktop } from '../shell/bridge';

export interface ShellFacilities {
  desktop: boolean;
  /** The effective game folder for the setting (null: automatic detection), or null when none is found. */
  gameDir(custom: string | null): Promise<string | null>;
  /** Whether the folder holds the game. */
  isGameDir(path: string): Promise<boolean>;
  /** A folder chosen by the player, or null when the picker was cancelled. */
  pickFolder(title: string): Promise<string | null>;
  clearIndexes(): Promise<void>;
  autostartEnabled(): Promise<boolean>;
  setAutostart(enabled: boolean): Promise<void>;
  appVersion(): Promise<string>;
}

type Invoke = (command: string, args?: Record<string, unknown>) => Promise<unknown>;

export function shellFacilities(call: Invoke, desktop: boolean): ShellFacilities {
  return {
    desktop,
    gameDir: async (custom) => {
      const answer = await call('assets_game_dir', { custom });
      return typeof answer === 'string' ? answer : null;
    },
    isGameDir: async (path) => (await call('assets_check_game_dir', { path })) === true,
    pickFolder: async (title) => {
      const answer = await call('dialog:open', { options: { directory: true, multiple: false, title } });
      return typeof answer === 'string' ? answer : null;
    },
    clearIndexes: async () => void (await call('assets_clear_indexes')),
    autostartEnabled: async () => (await call('autostart:is-enabled')) === true,
    setAutostart: async (enabled) => void (await call(enabled ? 'autostart:enable' : 'autostart:disable')),
    appVersion: async () => String(await call('app:version')),
  };
}

export const launcherShell: ShellFacilities = shellFacilities(invoke, isDesktop);
