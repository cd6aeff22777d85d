import { createStore, useStore } from 'zustand';
import { persist, type StateStorage } from 'zustand/middleware';
import { isBoolean, isTextOrNull, persistedPreferences } from './persistence';

export interface UiPreferences {
  sidebarCollapsed: boolean;
  /** Favourite servers in the order they were added. */
  favoriteServerIds: string[];
  activeServerSlug: string | null;
}

export interface UiState extends UiPreferences {
  /** Not persisted: the friends overlay starts closed. */
  friendsOverlayOpen: boolean;
  toggleSidebar(): void;
  setFriendsOverlayOpen(open: boolean): void;
  toggleFavoriteServer(id: string): void;
  setActiveServer(slug: string | null): void;
}

export const uiStorageKey = 'kestrova-ui';

const isTextList = (value: unknown) => Array.isArray(value) && value.every((item) => typeof item === 'string');

export function createUiStore(storage: () => StateStorage = () => localStorage) {
  return createStore<UiState>()(
    persist(
      (set) => ({
        sidebarCollapsed: false,
        favoriteServerIds: [],
        activeServerSlug: null,
        friendsOverlayOpen: false,
        toggleSidebar: () => set((state) => ({ sidebarCollapsed: !state.sidebarCollapsed })),
        setFriendsOverlayOpen: (open) => set({ friendsOverlayOpen: open }),
        toggleFavoriteServer: (id) =>
          set((state) => ({
            favoriteServerIds: state.favoriteServerIds.includes(id)
              ? state.favoriteServerIds.filter((favorite) => favorite !== id)
              : [...state.favoriteServerIds, id],
          })),
        setActiveServer: (slug) => set({ activeServerSlug: slug }),
      }),
      persistedPreferences<UiState, UiPreferences>(
        uiStorageKey,
        { sidebarCollapsed: isBoolean, favoriteServerIds: isTextList, activeServerSlug: isTextOrNull },
        storage,
      ),
    ),
  );
}

export const uiStore = createUiStore();

export function useUi<T>(select: (state: UiState) => T): T {
  return useStore(uiStore, select);
}
