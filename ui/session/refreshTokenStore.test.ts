import { describe, expect, it, vi } from 'vitest';
import { vaultRefreshTokenStore, type RefreshTokenStore } from './refreshTokenStore';

// A vault behind the bridge: every command is recorded, the stored token is `stored`.
function bridgeVault(stored: string | null) {
  const commands: string[] = [];
  const invoke = vi.fn(async (command: string, args?: Record<string, unknown>) => {
    commands.push(command);
    if (command === 'auth_set_refresh_token') stored = args?.token as string;
    if (command === 'auth_clear_refresh_token') stored = null;
    return (command === 'auth_get_refresh_token' ? stored : null) as never;
  });
  return { invoke, commands };
}

describe('vaultRefreshTokenStore with a read started before it', () => {
  it.each<{ name: string; before: (store: RefreshTokenStore) => Promise<void>; expected: string | null; commands: string[] }>([
    { name: 'the first get takes the early answer', before: async () => {}, expected: 'early', commands: [] },
    {
      name: 'a set before the first get makes the early answer stale',
      before: (store) => store.set('newer'),
      expected: 'newer',
      commands: ['auth_set_refresh_token', 'auth_get_refresh_token'],
    },
    {
      name: 'a clear before the first get makes the early answer stale',
      before: (store) => store.clear(),
      expected: null,
      commands: ['auth_clear_refresh_token', 'auth_get_refresh_token'],
    },
  ])('$name', async ({ before, expected, commands }) => {
    const vault = bridgeVault('in-vault');
    const store = vaultRefreshTokenStore(vault.invoke, Promise.resolve('early'));
    await before(store);
    await expect(store.get()).resolves.toBe(expected);
    expect(vault.commands).toEqual(commands);
  });

  it('asks the vault again for every later get', async () => {
    const vault = bridgeVault('in-vault');
    const store = vaultRefreshTokenStore(vault.invoke, Promise.resolve(null));
    await expect(store.get()).resolves.toBeNull();
    await expect(store.get()).resolves.toBe('in-vault');
    expect(vault.commands).toEqual(['auth_get_refresh_token']);
  });

  it('passes on the failure of the early read to the first get only', async () => {
    const vault = bridgeVault('in-vault');
    const store = vaultRefreshTokenStore(vault.invoke, Promise.reject(new Error('vault unreachable')));
    await expect(store.get()).rejects.toThrow('vault unreachable');
    await expect(store.get()).resolves.toBe('in-vault');
  });
});
