import type { QueryClient } from '@tanstack/react-query';
import { createStore, type StoreApi } from 'zustand';
import { isApiError } from '../api/apiError';
import type { ApiClient } from '../api/client';
import { decodeOrThrow } from '../api/decode';
import { meDecoder, tokenGrantDecoder } from '../api/recordDecoders';
import type { Me, TokenGrant } from '../api/records';
import { readCallbackParams } from './callbackUrl';
import type { PendingLoginStore } from './pendingLoginStore';
import { createLoginState, createPkcePair } from './pkce';
import type { RefreshTokenStore } from './refreshTokenStore';

export type SessionStatus = 'booting' | 'anonymous' | 'waiting_browser' | 'exchanging' | 'authenticated';

export interface SessionState {
  status: SessionStatus;
  me: Me | null;
  /** Code of the last sign-in failure, shown on the sign-in screen. */
  error: string | null;
  /** Kept in memory only. */
  accessToken: string | null;
  bootstrap(): Promise<void>;
  startLogin(): Promise<void>;
  reopenBrowser(): Promise<void>;
  cancelLogin(): void;
  handleCallbackUrl(url: string): Promise<void>;
  logout(): Promise<void>;
  logoutAll(): Promise<void>;
  /** Single-flight renewal; true when a new access token is in place. */
  refresh(): Promise<boolean>;
}

export type SessionStore = StoreApi<SessionState>;

export interface SessionDependencies {
  api: Pick<ApiClient, 'apiRequest' | 'authorizedRequest' | 'setTokenProvider'>;
  refreshTokens: RefreshTokenStore;
  pendingLogins: PendingLoginStore;
  queryClient: QueryClient;
  apiBaseUrl: string;
  /** "app" brings the browser back through the launcher's URL scheme, "web" to the web interface. */
  redirect: 'app' | 'web';
  /** The system browser on the desktop, the current page in a browser. */
  openAuthUrl(url: string): Promise<void>;
}

const minimumRenewalDelaySeconds = 10;
const renewalMarginSeconds = 60;

export function renewalDelayMs(expiresIn: number): number {
  return Math.max(expiresIn - renewalMarginSeconds, minimumRenewalDelaySeconds) * 1000;
}

export function createSessionStore(deps: SessionDependencies): SessionStore {
  const { api, refreshTokens, pendingLogins } = deps;
  let renewalTimer: ReturnType<typeof setTimeout> | undefined;
  let renewalInFlight: Promise<boolean> | null = null;
  let bootstrapStarted = false;

  const store = createStore<SessionState>()((set, get) => {
    function cancelRenewalTimer() {
      if (renewalTimer !== undefined) clearTimeout(renewalTimer);
      renewalTimer = undefined;
    }

    async function acceptGrant(grant: TokenGrant) {
      if (grant.refreshToken !== undefined) await refreshTokens.set(grant.refreshToken);
      set({ accessToken: grant.accessToken });
      cancelRenewalTimer();
      renewalTimer = setTimeout(() => void get().refresh(), renewalDelayMs(grant.expiresIn));
    }

    async function loadUser() {
      const answer = await api.apiRequest('/me', { headers: { Authorization: `Bearer ${get().accessToken ?? ''}` } });
      set({ me: decodeOrThrow(meDecoder, answer), status: 'authenticated', error: null });
    }

    async function clearSession() {
      cancelRenewalTimer();
      await refreshTokens.clear().catch(() => undefined);
      set({ accessToken: null, me: null, status: 'anonymous' });
      // Nothing of this account may be shown to the next one.
      deps.queryClient.clear();
    }

    async function renew(): Promise<boolean> {
      try {
        const token = await refreshTokens.get();
        if (!token) return false;
        const answer = await api.apiRequest('/auth/refresh', { method: 'POST', body: JSON.stringify({ refreshToken: token }) });
        await acceptGrant(decodeOrThrow(tokenGrantDecoder, answer));
        return true;
      } catch (error) {
        // Unreachable service: keep the session, the next 401 tries again.
        if (isApiError(error) && error.status === 0) return false;
        const wasSignedIn = get().status === 'authenticated';
        await clearSession();
        // A player who was using the launcher is told why the sign-in screen is back.
        if (wasSignedIn) set({ error: 'session_ended' });
        return false;
      }
    }

    async function signOut(path: string) {
      if (get().accessToken) await api.authorizedRequest(path, { method: 'POST' }).catch(() => undefined);
      await clearSession();
    }

    return {
      status: 'booting',
      me: null,
      error: null,
      accessToken: null,

      refresh() {
        if (!renewalInFlight) {
          renewalInFlight = renew().finally(() => {
            renewalInFlight = null;
          });
        }
        return renewalInFlight;
      },

      async bootstrap() {
        if (bootstrapStarted || get().status !== 'booting') return;
        bootstrapStarted = true;
        try {
          if (await get().refresh()) {
            await loadUser();
            return;
          }
        } catch {
          // Tokens from the renewal stay; the sign-in screen follows.
        }
        if (get().status === 'booting') set({ status: 'anonymous' });
      },

      async startLogin() {
        const pkce = await createPkcePair();
        const state = createLoginState();
        const query = new URLSearchParams([
          ['client', 'launcher'],
          ['code_challenge', pkce.challenge],
          ['state', state],
          ['redirect', deps.redirect],
        ]);
        const loginUrl = `${deps.apiBaseUrl}/auth/discord/login?${query.toString()}`;
        pendingLogins.save({ state, verifier: pkce.verifier, loginUrl });
        set({ status: 'waiting_browser', error: null });
        await deps.openAuthUrl(loginUrl).catch(() => undefined);
      },

      async reopenBrowser() {
        const pending = pendingLogins.read();
        if (pending) await deps.openAuthUrl(pending.loginUrl).catch(() => undefined);
      },

      cancelLogin() {
        pendingLogins.remove();
        set({ status: 'anonymous', error: null });
      },

      async handleCallbackUrl(url) {
        const params = readCallbackParams(url);
        const pending = pendingLogins.read();
        // Another or an abandoned sign-in: ignored without a word.
        if (!pending || pending.state !== params.state) return;
        // Consumed before the exchange, so a duplicate delivery exchanges the code once.
        pendingLogins.remove();
        if (params.error !== null || !params.code) {
          set({ status: 'anonymous', error: params.error || 'unknown' });
          return;
        }
        set({ status: 'exchanging' });
        try {
          const answer = await api.apiRequest('/auth/token', {
            method: 'POST',
            body: JSON.stringify({ code: params.code, codeVerifier: pending.verifier }),
          });
          await acceptGrant(decodeOrThrow(tokenGrantDecoder, answer));
          await loadUser();
        } catch (error) {
          await clearSession();
          set({ error: isApiError(error) && error.status === 0 ? 'network_error' : 'expired' });
        }
      },

      logout: () => signOut('/auth/logout'),
      logoutAll: () => signOut('/auth/logout-all'),
    };
  });

  api.setTokenProvider({ getAccessToken: () => store.getState().accessToken, refresh: () => store.getState().refresh() });
  return store;
}
