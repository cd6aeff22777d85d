import { http, HttpResponse } from 'msw';
import { describe, expect, it, vi } from 'vitest';
import { server } from '../test/server';
import { ApiError } from './apiError';
import { createApiClient, type TokenProvider } from './client';
import { pathSegment, queryString } from './queryString';

const base = 'http://api.test';

async function failure(call: Promise<unknown>): Promise<ApiError> {
  const error = await call.then(
    () => undefined,
    (caught: unknown) => caught,
  );
  expect(error).toBeInstanceOf(ApiError);
  return error as ApiError;
}

describe('apiRequest', () => {
  it.each([
    {
      name: 'an HTML 500 page',
      reply: () => new HttpResponse('<html>boom</html>', { status: 500, headers: { 'Content-Type': 'text/html' } }),
      expected: { status: 500, code: 'http_error', message: 'http_error', details: undefined },
    },
    {
      name: 'a 400 without message keeps its details',
      reply: () => HttpResponse.json({ error: 'invalid_answers', details: { q1: 'required' } }, { status: 400 }),
      expected: { status: 400, code: 'invalid_answers', message: 'invalid_answers', details: { q1: 'required' } },
    },
    {
      name: "the service's own message",
      reply: () => HttpResponse.json({ error: 'outdated_version', message: 'Règlement modifié.' }, { status: 409 }),
      expected: { status: 409, code: 'outdated_version', message: 'Règlement modifié.', details: undefined },
    },
    {
      name: 'no answer at all',
      reply: () => HttpResponse.error(),
      expected: { status: 0, code: 'network_error', message: 'Impossible de joindre le serveur Kestrova', details: undefined },
    },
  ])('turns $name into ApiError', async ({ reply, expected }) => {
    server.use(http.get(`${base}/thing`, reply));
    const error = await failure(createApiClient({ baseUrl: base }).apiRequest('/thing'));
    expect(error.name).toBe('ApiError');
    expect({ status: error.status, code: error.code, message: error.message, details: error.details }).toEqual(expected);
  });

  it('returns nothing for 204 even with a body, and an empty object for an empty 200', async () => {
    server.use(
      http.post(`${base}/gone`, () => new HttpResponse('{"ignored":true}', { status: 204 })),
      http.get(`${base}/empty`, () => new HttpResponse('', { status: 200 })),
    );
    const client = createApiClient({ baseUrl: base });
    await expect(client.apiRequest('/gone', { method: 'POST' })).resolves.toBeUndefined();
    await expect(client.apiRequest('/empty')).resolves.toEqual({});
  });

  it('marks text bodies as JSON, keeps the caller headers and drops one trailing slash of the base', async () => {
    const seen = vi.fn();
    server.use(
      http.post(`${base}/me`, ({ request }) => {
        seen(request.url, request.headers.get('content-type'), request.headers.get('x-trace'));
        return HttpResponse.json({ ok: true });
      }),
    );
    const client = createApiClient({ baseUrl: `${base}/` });
    await expect(client.apiRequest('/me', { method: 'POST', body: '{}', headers: { 'X-Trace': 't1' } })).resolves.toEqual({ ok: true });
    expect(seen).toHaveBeenCalledWith(`${base}/me`, 'application/json', 't1');
  });
});

describe('authorizedRequest', () => {
  /** A session whose renewal is shared by every caller while it runs, as the real one does. */
  function renewingSession(client: { apiRequest: (path: string, init?: { method: string }) => Promise<unknown> }) {
    let token: string | null = 'old';
    let pending: Promise<boolean> | null = null;
    const provider: TokenProvider = {
      getAccessToken: () => token,
      refresh: () => {
        pending ??= client
          .apiRequest('/auth/refresh', { method: 'POST' })
          .then((grant) => {
            token = (grant as { accessToken: string }).accessToken;
            return true;
          })
          .finally(() => {
            pending = null;
          });
        return pending;
      },
    };
    return provider;
  }

  it('sends no Authorization header before sign-in and raises the 401 when renewal fails', async () => {
    const authorization = vi.fn();
    server.use(
      http.get(`${base}/me`, ({ request }) => {
        authorization(request.headers.get('authorization'));
        return HttpResponse.json({ error: 'unauthorized' }, { status: 401 });
      }),
    );
    const error = await failure(createApiClient({ baseUrl: base }).authorizedRequest('/me'));
    expect(error.status).toBe(401);
    expect(authorization).toHaveBeenCalledTimes(1);
    expect(authorization).toHaveBeenCalledWith(null);
  });

  it('renews once for three concurrent 401s and repeats each with the new token', async () => {
    const refreshCalls = vi.fn();
    const tokensSeen: (string | null)[] = [];
    server.use(
      http.post(`${base}/auth/refresh`, async () => {
        refreshCalls();
        await new Promise((resolve) => setTimeout(resolve, 20));
        return HttpResponse.json({ accessToken: 'new', expiresIn: 900 });
      }),
      http.get(`${base}/items/:id`, ({ request, params }) => {
        const auth = request.headers.get('authorization');
        tokensSeen.push(auth);
        return auth === 'Bearer new'
          ? HttpResponse.json({ id: params.id })
          : HttpResponse.json({ error: 'token_expired' }, { status: 401 });
      }),
    );
    const client = createApiClient({ baseUrl: base });
    client.setTokenProvider(renewingSession(client));
    const results = await Promise.all(['1', '2', '3'].map((id) => client.authorizedRequest(`/items/${id}`)));
    expect(results).toEqual([{ id: '1' }, { id: '2' }, { id: '3' }]);
    expect(refreshCalls).toHaveBeenCalledTimes(1);
    expect(tokensSeen.filter((auth) => auth === 'Bearer old')).toHaveLength(3);
    expect(tokensSeen.filter((auth) => auth === 'Bearer new')).toHaveLength(3);
  });

  it('raises a second 401 unchanged without renewing again', async () => {
    const refresh = vi.fn(async () => true);
    const calls = vi.fn();
    server.use(
      http.get(`${base}/locked`, () => {
        calls();
        return HttpResponse.json({ error: 'still_locked', message: 'Toujours refusé' }, { status: 401 });
      }),
    );
    const client = createApiClient({ baseUrl: base, tokenProvider: { getAccessToken: () => 't', refresh } });
    const error = await failure(client.authorizedRequest('/locked'));
    expect(error).toMatchObject({ status: 401, code: 'still_locked', message: 'Toujours refusé' });
    expect(refresh).toHaveBeenCalledTimes(1);
    expect(calls).toHaveBeenCalledTimes(2);
  });

  it('never renews on other failures and does not alter the caller request', async () => {
    const refresh = vi.fn(async () => true);
    server.use(http.get(`${base}/down`, () => HttpResponse.error()), http.get(`${base}/forbidden`, () => HttpResponse.json({ error: 'forbidden' }, { status: 403 })));
    const client = createApiClient({ baseUrl: base, tokenProvider: { getAccessToken: () => 't', refresh } });
    const request = { headers: { Accept: 'application/json' } };
    expect((await failure(client.authorizedRequest('/down', request))).status).toBe(0);
    expect((await failure(client.authorizedRequest('/forbidden', request))).code).toBe('forbidden');
    expect(refresh).not.toHaveBeenCalled();
    expect(request).toEqual({ headers: { Accept: 'application/json' } });
  });
});

describe('query strings and path segments', () => {
  it('form-encodes in the caller order and leaves absent values out', () => {
    expect(queryString([['search', 'Jean Dupont & co'], ['page', 1], ['cursor', undefined], ['unread', true], ['serverId', null]])).toBe(
      '?search=Jean+Dupont+%26+co&page=1&unread=true',
    );
    expect(queryString({ cursor: undefined })).toBe('');
  });

  it('percent-encodes location values before they go into a path', () => {
    expect(pathSegment('a/b c?')).toBe('a%2Fb%20c%3F');
  });
});
