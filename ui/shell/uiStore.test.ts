import { describe, expect, it } from 'vitest';
import { memoryStorage } from '../test/memoryStorage';
import { createUiStore, uiStorageKey } from './uiStore';

describe('UiStore', () => {
  it('persists the preferences but not the friends overlay', () => {
    const memory = memoryStorage();
    const store = createUiStore(memory.storage);
    store.getState().setFriendsOverlayOpen(true);
    store.getState().toggleSidebar();
    store.getState().setActiveServer('origin');
    expect(JSON.parse(memory.raw(uiStorageKey) ?? 'null')).toEqual({
      state: { sidebarCollapsed: true, favoriteServerIds: [], activeServerSlug: 'origin' },
      version: 0,
    });
    expect(createUiStore(memory.storage).getState()).toMatchObject({ sidebarCollapsed: true, friendsOverlayOpen: false });
  });

  it('appends a new favourite at the end and removes a present one', () => {
    const store = createUiStore(memoryStorage().storage);
    for (const id of ['b', 'a', 'c', 'a']) store.getState().toggleFavoriteServer(id);
    expect(store.getState().favoriteServerIds).toEqual(['b', 'c']);
  });

  it('keeps missing fields at their defaults', () => {
    const memory = memoryStorage({ [uiStorageKey]: JSON.stringify({ state: { favoriteServerIds: ['x'] }, version: 0 }) });
    expect(createUiStore(memory.storage).getState()).toMatchObject({
      favoriteServerIds: ['x'],
      sidebarCollapsed: false,
      activeServerSlug: null,
    });
  });
});
