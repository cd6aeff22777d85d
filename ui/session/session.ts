import { useStore } from 'zustand';
import { apiRequest, authorizedRequest, setTokenProvider } from '../api/client';
import { queryClient } from '../api/queryClient';
import { apiBaseUrl, buildSettings } from '../config/buildSettings';
import { invoke, isDesktop } from '../shell/bridge';
import { openExternalUrl } from '../shell/openExternalUrl';
import { earlyRefreshTokenRead } from './earlyVaultRead';
import { createPendingLoginStore } from './pendingLoginStore';
import {
  browserRefreshTokenStore,
  devSessionRefreshTokenStore,
  vaultRefreshTokenStore,
  type RefreshTokenStore,
} from './refreshTokenStore';
import { createSessionStore, type SessionState } from './sessionStore';

function refreshTokenStore(): RefreshTokenStore {
  if (isDesktop) return vaultRefreshTokenStore(invoke, earlyRefreshTokenRead);
  if (import.meta.env.DEV || buildSettings.devSessionRefreshToken) return devSessionRefreshTokenStore(sessionStorage);
  return browserRefreshTokenStore(sessionStorage);
}

/** The one session of the process. */
export const sessionStore = createSessionStore({
  api: { apiRequest, authorizedRequest, setTokenProvider },
  refreshTokens: refreshTokenStore(),
  pendingLogins: createPendingLoginStore(sessionStorage),
  queryClient,
  apiBaseUrl,
  redirect: isDesktop ? 'app' : 'web',
  openAuthUrl: (url) => {
    if (isDesktop) return openExternalUrl(url, true);
    window.location.assign(url);
    return Promise.resolve();
  },
});

export function useSession<T>(selector: (state: SessionState) => T): T {
  return useStore(sessionStore, selector);
}
