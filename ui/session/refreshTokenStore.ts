// Where the long-lived refresh token is kept: the system's credential vault
// inside the launcher. A plain browser has no secure storage for it.

export interface RefreshTokenStore {
  get(): Promise<string | null>;
  set(token: string): Promise<void>;
  clear(): Promise<void>;
}

export const devRefreshTokenKey = 'kestrova.dev.refresh-token';
export const noSecureStorageMessage = "Stockage sécurisé indisponible en dehors de l'application de bureau";

export class SecureStorageUnavailableError extends Error {
  override readonly name = 'SecureStorageUnavailableError';
  constructor() {
    super(noSecureStorageMessage);
  }
}

type Invoke = <T>(command: string, args?: Record<string, unknown>) => Promise<T>;

/**
 * `firstRead`, a read of the vault started before this store existed, answers
 * the first `get`, unless a `set` or `clear` came first and made it stale.
 */
export function vaultRefreshTokenStore(invoke: Invoke, firstRead: Promise<string | null> | null = null): RefreshTokenStore {
  let pending = firstRead;
  const take = () => {
    const read = pending;
    pending = null;
    return read;
  };
  return {
    get: async () => (await (take() ?? invoke<string | null>('auth_get_refresh_token'))) ?? null,
    set: async (token) => {
      take();
      await invoke('auth_set_refresh_token', { token });
    },
    clear: async () => {
      take();
      await invoke('auth_clear_refresh_token');
    },
  };
}

/** Outside the launcher: nothing can be stored; clearing removes a development copy. */
export function browserRefreshTokenStore(storage: Storage): RefreshTokenStore {
  return {
    get: () => Promise.reject(new SecureStorageUnavailableError()),
    set: () => Promise.reject(new SecureStorageUnavailableError()),
    clear: async () => storage.removeItem(devRefreshTokenKey),
  };
}

/**
 * Development builds only (Vite's dev server, or a web build made with the
 * development session flag for end-to-end tests): the token stays in the tab's
 * session storage, gone when the tab closes. Never used by release builds.
 */
export function devSessionRefreshTokenStore(storage: Storage): RefreshTokenStore {
  return {
    get: async () => storage.getItem(devRefreshTokenKey),
    set: async (token) => storage.setItem(devRefreshTokenKey, token),
    clear: async () => storage.removeItem(devRefreshTokenKey),
  };
}
