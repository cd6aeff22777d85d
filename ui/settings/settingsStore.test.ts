import { describe, expect, it, vi } from 'vitest';
import { memoryStorage } from '../test/memoryStorage';
import { createSettingsStore, defaultSettings } from './settingsStore';
import { settingsStorageKey } from './settingsStorageKey';

const stored = (state: unknown, version: unknown = 0) => ({ [settingsStorageKey]: JSON.stringify({ state, version }) });

describe('SettingsStore', () => {
  it('writes only its fields as {"state", "version": 0} on every change', () => {
    const memory = memoryStorage();
    const store = createSettingsStore(memory.storage, () => undefined);
    store.getState().update({ closeToTray: true, gameDir: 'C:/Games/nanos world' });
    expect(JSON.parse(memory.raw(settingsStorageKey) ?? 'null')).toEqual({
      state: { ...defaultSettings, closeToTray: true, gameDir: 'C:/Games/nanos world' },
      version: 0,
    });
  });

  it('merges stored fields over the defaults and ignores foreign or mistyped ones', () => {
    const memory = memoryStorage(stored({ language: 'en', assetsAutoUpdate: false, gameLaunchBehavior: 'explode', extra: 1 }));
    const onLanguage = vi.fn();
    const state = createSettingsStore(memory.storage, onLanguage).getState();
    expect(state).toMatchObject({ ...defaultSettings, language: 'en', assetsAutoUpdate: false });
    expect(state).not.toHaveProperty('extra');
    expect(onLanguage).toHaveBeenCalledWith('en');
  });

  it.each([
    ['another version', stored({ language: 'en' }, 1)],
    ['no version', { [settingsStorageKey]: JSON.stringify({ state: { language: 'en' } }) }],
    ['unreadable text', { [settingsStorageKey]: '{not json' }],
  ])('keeps the defaults for %s', (_, initial) => {
    const errors = vi.spyOn(console, 'error').mockImplementation(() => undefined);
    const onLanguage = vi.fn();
    const state = createSettingsStore(memoryStorage(initial).storage, onLanguage).getState();
    expect(state).toMatchObject(defaultSettings);
    expect(onLanguage).toHaveBeenLastCalledWith('fr');
    errors.mockRestore();
  });

  it('applies a new language before saving it', () => {
    const memory = memoryStorage();
    const order: string[] = [];
    const store = createSettingsStore(memory.storage, (language) => {
      order.push(`apply ${language} (saved: ${memory.raw(settingsStorageKey)?.includes('"en"') ?? false})`);
    });
    order.length = 0;
    store.getState().update({ language: 'en' });
    expect(order).toEqual(['apply en (saved: false)']);
    expect(memory.raw(settingsStorageKey)).toContain('"language":"en"');
  });
});
