import { createStore, useStore } from 'zustand';
import { persist, type StateStorage } from 'zustand/middleware';
import { applyLanguage, isLanguage, type Language } from '../i18n/translator';
import { isBoolean, isTextOrNull, persistedPreferences } from '../shell/persistence';
import { settingsStorageKey } from './settingsStorageKey';

export type GameLaunchBehavior = 'minimize' | 'close' | 'stay';

export interface Settings {
  language: Language;
  closeToTray: boolean;
  gameLaunchBehavior: GameLaunchBehavior;
  /** Chosen by hand; null means automatic detection through Steam. */
  gameDir: string | null;
  assetsAutoUpdate: boolean;
  launcherAutoCheck: boolean;
}

export interface SettingsState extends Settings {
  update(partial: Partial<Settings>): void;
}

export const defaultSettings: Settings = {
  language: 'fr',
  closeToTray: false,
  gameLaunchBehavior: 'minimize',
  gameDir: null,
  assetsAutoUpdate: true,
  launcherAutoCheck: true,
};

const isLaunchBehavior = (value: unknown) => value === 'minimize' || value === 'close' || value === 'stay';

export function createSettingsStore(
  storage: () => StateStorage = () => localStorage,
  onLanguage: (language: Language) => void = applyLanguage,
) {
  return createStore<SettingsState>()(
    persist(
      (set) => ({
        ...defaultSettings,
        update(partial) {
          if (partial.language !== undefined) onLanguage(partial.language);
          set(partial);
        },
      }),
      {
        ...persistedPreferences<SettingsState, Settings>(
          settingsStorageKey,
          {
            language: isLanguage,
            closeToTray: isBoolean,
            gameLaunchBehavior: isLaunchBehavior,
            gameDir: isTextOrNull,
            assetsAutoUpdate: isBoolean,
            launcherAutoCheck: isBoolean,
          },
          storage,
        ),
        onRehydrateStorage: () => (state) => onLanguage(state?.language ?? defaultSettings.language),
      },
    ),
  );
}

export const settingsStore = createSettingsStore();

export function useSettings<T>(select: (state: SettingsState) => T): T {
  return useStore(settingsStore, select);
}
