import { QueryClient } from '@tanstack/react-query';
import { http, HttpResponse } from 'msw';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { createApiClient } from '../api/client';
import { server } from '../test/server';
import { base64UrlEncode } from './pkce';
import { createPendingLoginStore, pendingLoginKey } from './pendingLoginStore';
import { browserRefreshTokenStore, type RefreshTokenStore } from './refreshTokenStore';
import { createSessionStore } from './sessionStore';

const base = 'http://api.test';
const me = {
  user: { id: 'usr-lina', discordId: '1', username: 'lina', displayName: 'Lina Moreau', avatarUrl: null, locale: 'fr' },
  roles: [],
};

function webStorage(): Storage {
  const items = new Map<string, string>();
  return {
    get length() {
      return items.size;
    },
    key: (index) => [...items.keys()][index] ?? null,
    getItem: (key) => items.get(key) ?? null,
    setItem: (key, value) => void items.set(key, value),
    removeItem: (key) => void items.delete(key),
    clear: () => items.clear(),
  };
}

function memoryVault(initial: string | null = null) {
  const vault = {
    token: initial,
    get: vi.fn(async () => vault.token),
    set: vi.fn(async (token: string) => void (vault.token = token)),
    clear: vi.fn(async () => void (vault.token = null)),
  };
  return vault;
}

interface Recorded {
  path: string;
  body: unknown;
  authorization: string | null;
}

function setup(options: { refreshTokens?: RefreshTokenStore } = {}) {
  const recorded: Recorded[] = [];
  server.events.on('request:start', ({ request }) => {
    void request
      .clone()
      .text()
      .then((text) =>
        recorded.push({
          path: new URL(request.url).pathname,
          body: text ? JSON.parse(text) : undefined,
          authorization: request.headers.get('Authorization'),
        }),
      );
  });
  const vault = memoryVault('stored-refresh');
  const refreshTokens = options.refreshTokens ?? vault;
  const storage = webStorage();
  const pendingLogins = createPendingLoginStore(storage);
  const queryClient = new QueryClient();
  const opened: string[] = [];
  const api = createApiClient({ baseUrl: base });
  const store = createSessionStore({
    api,
    refreshTokens,
    pendingLogins,
    queryClient,
    apiBaseUrl: base,
    redirect: 'app',
    openAuthUrl: async (url) => void opened.push(url),
  });
  const paths = () => recorded.map((entry) => entry.path);
  return { store, vault, storage, pendingLogins, queryClient, opened, api, recorded, paths };
}

function grant(expiresIn = 900, refreshToken: string | null = 'rotated-refresh') {
  return { accessToken: `access-${expiresIn}`, expiresIn, ...(refreshToken !== null ? { refreshToken } : {}) };
}

function serviceAccepting(tokenGrant = grant()) {
  server.use(
    http.post(`${base}/auth/token`, () => HttpResponse.json(tokenGrant)),
    http.post(`${base}/auth/refresh`, () => HttpResponse.json(tokenGrant)),
    http.get(`${base}/me`, () => HttpResponse.json(me)),
    http.post(`${base}/auth/logout`, () => new HttpResponse(null, { status: 204 })),
  );
}

async function startedLogin(s: ReturnType<typeof setup>) {
  await s.store.getState().startLogin();
  const pending = s.pendingLogins.read();
  if (!pending) throw new Error('no pending sign-in');
  return pending;
}

afterEach(() => {
  server.events.removeAllListeners();
  vi.useRealTimers();
});

describe('starting a sign-in', () => {
  it('opens the login address with its query in order and a challenge derived from the saved verifier', async () => {
    const s = setup();
    const pending = await startedLogin(s);
    expect(s.store.getState()).toMatchObject({ status: 'waiting_browser', error: null });
    expect(s.opened).toEqual([pending.loginUrl]);

    const url = new URL(pending.loginUrl);
    expect(`${url.origin}${url.pathname}`).toBe(`${base}/auth/discord/login`);
    expect([...url.searchParams.keys()]).toEqual(['client', 'code_challenge', 'state', 'redirect']);
    expect(url.searchParams.get('client')).toBe('launcher');
    expect(url.searchParams.get('redirect')).toBe('app');
    expect(url.searchParams.get('state')).toBe(pending.state);
    expect(pending.state).toMatch(/^[A-Za-z0-9_-]{22}$/);
    expect(pending.verifier).toMatch(/^[A-Za-z0-9._~-]{64}$/);
    const digest = new Uint8Array(await crypto.subtle.digest('SHA-256', new TextEncoder().encode(pending.verifier)));
    expect(url.searchParams.get('code_challenge')).toBe(base64UrlEncode(digest));

    await s.store.getState().reopenBrowser();
    expect(s.opened).toEqual([pending.loginUrl, pending.loginUrl]);
  });

  it('encodes base64url without padding or the two unsafe characters', () => {
    expect(base64UrlEncode(new Uint8Array([0xfb, 0xff, 0xbf]))).toBe('-_-_');
    expect(base64UrlEncode(new Uint8Array([1]))).toBe('AQ');
  });
});

describe('returning from the browser', () => {
  it('exchanges the code with the verifier once, even when the callback is delivered twice', async () => {
    serviceAccepting();
    const s = setup();
    const pending = await startedLogin(s);
    const callback = `kestrova://auth/callback?code=abc&state=${pending.state}`;

    await Promise.all([s.store.getState().handleCallbackUrl(callback), s.store.getState().handleCallbackUrl(callback)]);

    expect(s.store.getState()).toMatchObject({ status: 'authenticated', error: null, accessToken: 'access-900', me });
    expect(s.paths().filter((path) => path === '/auth/token')).toHaveLength(1);
    expect(s.recorded.find((entry) => entry.path === '/auth/token')?.body).toEqual({ code: 'abc', codeVerifier: pending.verifier });
    expect(s.recorded.find((entry) => entry.path === '/me')?.authorization).toBe('Bearer access-900');
    expect(s.vault.token).toBe('rotated-refresh');
    expect(s.storage.getItem(pendingLoginKey)).toBeNull();
  });

  it('reads a web callback whose query follows the hash', async () => {
    serviceAccepting();
    const s = setup();
    const pending = await startedLogin(s);
    await s.store.getState().handleCallbackUrl(`http://localhost:4173/#/auth/callback?code=abc&state=${pending.state}`);
    expect(s.store.getState().status).toBe('authenticated');
  });

  it.each([
    { name: 'another state changes nothing', query: () => 'code=abc&state=other', status: 'waiting_browser', error: null, pendingKept: true },
    { name: 'a refusal shows its code', query: (state: string) => `error=banned&state=${state}`, status: 'anonymous', error: 'banned', pendingKept: false },
    { name: 'neither code nor error is unknown', query: (state: string) => `state=${state}`, status: 'anonymous', error: 'unknown', pendingKept: false },
  ])('$name', async ({ query, status, error, pendingKept }) => {
    const s = setup();
    const pending = await startedLogin(s);
    await s.store.getState().handleCallbackUrl(`kestrova://auth/callback?${query(pending.state)}`);
    expect(s.store.getState()).toMatchObject({ status, error });
    expect(s.pendingLogins.read() !== null).toBe(pendingKept);
    expect(s.paths()).not.toContain('/auth/token');
  });

  it('ignores a callback that arrives after the sign-in was cancelled', async () => {
    serviceAccepting();
    const s = setup();
    const pending = await startedLogin(s);
    s.store.getState().cancelLogin();
    await s.store.getState().handleCallbackUrl(`kestrova://auth/callback?code=abc&state=${pending.state}`);
    expect(s.store.getState()).toMatchObject({ status: 'anonymous', error: null });
    expect(s.paths()).not.toContain('/auth/token');
  });

  it.each([
    { name: 'a refused code', reply: () => HttpResponse.json({ error: 'invalid_grant' }, { status: 400 }), error: 'expired' },
    { name: 'an unreachable service', reply: () => HttpResponse.error(), error: 'network_error' },
  ])('clears the session after $name', async ({ reply, error }) => {
    server.use(http.post(`${base}/auth/token`, reply));
    const s = setup();
    const pending = await startedLogin(s);
    await s.store.getState().handleCallbackUrl(`kestrova://auth/callback?code=abc&state=${pending.state}`);
    expect(s.store.getState()).toMatchObject({ status: 'anonymous', error, accessToken: null });
    expect(s.vault.clear).toHaveBeenCalled();
  });

  it('cannot keep a refresh token outside the desktop application, so the exchange ends as expired', async () => {
    serviceAccepting();
    const s = setup({ refreshTokens: browserRefreshTokenStore(webStorage()) });
    const pending = await startedLogin(s);
    await s.store.getState().handleCallbackUrl(`kestrova://auth/callback?code=abc&state=${pending.state}`);
    expect(s.store.getState()).toMatchObject({ status: 'anonymous', error: 'expired', me: null });
  });
});

describe('renewal', () => {
  beforeEach(() => vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout'] }));

  it.each([
    { expiresIn: 30, delaySeconds: 10 },
    { expiresIn: 3600, delaySeconds: 3540 },
  ])('renews $delaySeconds s after a grant of $expiresIn s', async ({ expiresIn, delaySeconds }) => {
    serviceAccepting(grant(expiresIn));
    const s = setup();
    await s.store.getState().bootstrap();
    expect(s.store.getState().status).toBe('authenticated');
    const renewals = () => s.paths().filter((path) => path === '/auth/refresh').length;
    expect(renewals()).toBe(1);

    await vi.advanceTimersByTimeAsync(delaySeconds * 1000 - 1);
    expect(renewals()).toBe(1);
    await vi.advanceTimersByTimeAsync(1);
    await vi.waitFor(() => expect(renewals()).toBe(2));
  });

  it('keeps the stored refresh token when a grant carries none', async () => {
    serviceAccepting(grant(900, null));
    const s = setup();
    await s.store.getState().bootstrap();
    expect(s.store.getState().status).toBe('authenticated');
    expect(s.vault.set).not.toHaveBeenCalled();
    expect(s.vault.token).toBe('stored-refresh');
  });

  it('presents the refresh token once to every concurrent caller', async () => {
    serviceAccepting();
    const s = setup();
    const results = await Promise.all([s.store.getState().refresh(), s.store.getState().refresh(), s.store.getState().refresh()]);
    expect(results).toEqual([true, true, true]);
    expect(s.paths().filter((path) => path === '/auth/refresh')).toHaveLength(1);
    expect(s.recorded.find((entry) => entry.path === '/auth/refresh')?.body).toEqual({ refreshToken: 'stored-refresh' });
  });

  it('starts offline on the sign-in screen without an error and keeps the token for the next start', async () => {
    server.use(http.post(`${base}/auth/refresh`, () => HttpResponse.error()));
    const s = setup();
    await s.store.getState().bootstrap();
    expect(s.store.getState()).toMatchObject({ status: 'anonymous', error: null });
    expect(s.vault.clear).not.toHaveBeenCalled();
    expect(s.vault.token).toBe('stored-refresh');
  });

  it('signs out when the service refuses the refresh token', async () => {
    serviceAccepting();
    const s = setup();
    await s.store.getState().bootstrap();
    server.use(http.post(`${base}/auth/refresh`, () => HttpResponse.json({ error: 'invalid_refresh_token' }, { status: 401 })));
    expect(await s.store.getState().refresh()).toBe(false);
    // The player was using the launcher: the sign-in screen says why it is back.
    expect(s.store.getState()).toMatchObject({ status: 'anonymous', accessToken: null, me: null, error: 'session_ended' });
    expect(s.vault.token).toBeNull();
  });

  it('keeps the session through an outage and renews it once the service answers again', async () => {
    serviceAccepting();
    const s = setup();
    await s.store.getState().bootstrap();
    server.use(http.post(`${base}/auth/refresh`, () => HttpResponse.error()));
    expect(await s.store.getState().refresh()).toBe(false);
    expect(s.store.getState()).toMatchObject({ status: 'authenticated', error: null });
    serviceAccepting(grant(900, 'after-outage'));
    expect(await s.store.getState().refresh()).toBe(true);
    expect(s.vault.token).toBe('after-outage');
    expect(s.store.getState().status).toBe('authenticated');
  });

  it('answers false without a stored token and the start ends on the sign-in screen', async () => {
    const s = setup({ refreshTokens: memoryVault(null) });
    await s.store.getState().bootstrap();
    expect(s.store.getState().status).toBe('anonymous');
    expect(s.paths()).toEqual([]);
  });

  it('always starts signed out outside the desktop application', async () => {
    const s = setup({ refreshTokens: browserRefreshTokenStore(webStorage()) });
    await s.store.getState().bootstrap();
    expect(s.store.getState()).toMatchObject({ status: 'anonymous', error: null });
  });

  it('renews through the API client when a request meets a 401', async () => {
    serviceAccepting();
    const s = setup();
    await s.store.getState().bootstrap();
    let calls = 0;
    server.use(
      http.get(`${base}/servers`, ({ request }) => {
        calls += 1;
        return calls === 1 ? HttpResponse.json({ error: 'unauthorized' }, { status: 401 }) : HttpResponse.json({ auth: request.headers.get('Authorization') });
      }),
    );
    expect(await s.api.authorizedRequest('/servers')).toEqual({ auth: 'Bearer access-900' });
    expect(s.paths().filter((path) => path === '/auth/refresh')).toHaveLength(2);
  });
});

describe('signing out', () => {
  it('tells the service, forgets the tokens and drops every cached result before the next account signs in', async () => {
    serviceAccepting();
    const s = setup();
    await s.store.getState().bootstrap();
    s.queryClient.setQueryData(['servers'], ['first account data']);

    await s.store.getState().logout();
    expect(s.recorded.find((entry) => entry.path === '/auth/logout')?.authorization).toBe('Bearer access-900');
    expect(s.store.getState()).toMatchObject({ status: 'anonymous', accessToken: null, me: null });
    expect(s.vault.token).toBeNull();
    expect(s.queryClient.getQueryCache().getAll()).toEqual([]);
  });

  it('signs out locally when the service cannot be told', async () => {
    serviceAccepting();
    const s = setup();
    await s.store.getState().bootstrap();
    server.use(http.post(`${base}/auth/logout-all`, () => HttpResponse.error()));
    await s.store.getState().logoutAll();
    expect(s.paths()).toContain('/auth/logout-all');
    expect(s.store.getState().status).toBe('anonymous');
  });
});
