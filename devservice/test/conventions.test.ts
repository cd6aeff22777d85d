import assert from 'node:assert/strict';
import { describe, it } from 'node:test';
import { USER_IDS } from '../src/seed/users.ts';
import type { InjectOptions } from 'fastify';
import { authHeader, control, controlAuth, getAuthed, newService, postJson, signIn } from './helpers.ts';

describe('error bodies', () => {
  it('answers every failure as { error, message } with a French message', async () => {
    const service = newService();
    const { accessToken } = await signIn(service, USER_IDS.player);
    const cases = [
      { name: 'no token', request: { url: '/me' }, status: 401, error: 'unauthorized', message: 'Authentification requise.' },
      { name: 'unknown token', request: { url: '/me', headers: { authorization: 'Bearer kat_nope' } }, status: 401, error: 'invalid_token', message: 'Ta session a expiré. Reconnecte-toi.' },
      { name: 'unknown route', request: { url: '/nowhere' }, status: 404, error: 'not_found', message: 'Ressource introuvable.' },
      {
        name: 'broken JSON',
        request: { method: 'POST' as const, url: '/auth/token', payload: '{"code":', headers: { 'content-type': 'application/json' } },
        status: 400,
        error: 'invalid_json',
        message: "Le corps de la requête n'est pas du JSON valide.",
      },
      {
        name: 'prototype key in JSON',
        request: { method: 'POST' as const, url: '/auth/token', payload: '{"__proto__":{"code":"x"}}', headers: { 'content-type': 'application/json' } },
        status: 400,
        error: 'invalid_json',
        message: "Le corps de la requête n'est pas du JSON valide.",
      },
      { name: 'unknown server', request: { url: '/servers/nulle-part', headers: { authorization: `Bearer ${accessToken}` } }, status: 404, error: 'not_found', message: "Ce serveur n'existe pas ou n'est plus disponible." },
    ];
    for (const { name, request, status, error, message } of cases) {
      const response = await service.app.inject(request);
      assert.equal(response.statusCode, status, name);
      assert.match(String(response.headers['content-type']), /^application\/json/, name);
      assert.deepEqual(response.json(), { error, message }, name);
    }
  });

  it('refuses bodies outside the record limits with 400 invalid_request and details', async () => {
    const service = newService();
    const cases = [
      { code: 'short', codeVerifier: 'a'.repeat(43) },
      { code: 'c'.repeat(20), codeVerifier: 'a'.repeat(42) },
      { code: 'c'.repeat(20), codeVerifier: `${'a'.repeat(42)}!` },
      { code: 'c'.repeat(129), codeVerifier: 'a'.repeat(43) },
      { codeVerifier: 'a'.repeat(43) },
    ];
    for (const body of cases) {
      const response = await postJson(service, '/auth/token', body);
      assert.equal(response.statusCode, 400, JSON.stringify(body));
      const answer = response.json();
      assert.equal(answer.error, 'invalid_request');
      assert.equal(answer.message, 'Requête invalide.');
      assert.ok(Array.isArray(answer.details) && answer.details.length > 0);
    }
  });

  it('sends 204 without a body', async () => {
    const service = newService();
    const { accessToken } = await signIn(service, USER_IDS.player);
    const response = await postJson(service, '/notifications/read-all', undefined, accessToken);
    assert.equal(response.statusCode, 204);
    assert.equal(response.body, '');
    assert.equal((await getAuthed(service, '/notifications', accessToken)).json().unreadCount, 0);
  });
});

describe('cross-origin calls', () => {
  const allowed = ['app://localhost', 'https://kestrova.invalid', 'http://localhost:1420', 'http://localhost:4173'];

  it('answers preflights and calls from the launcher and the web interface', async () => {
    const service = newService();
    for (const origin of allowed) {
      const preflight = await service.app.inject({
        method: 'OPTIONS',
        url: '/auth/token',
        headers: { origin, 'access-control-request-method': 'POST', 'access-control-request-headers': 'content-type,authorization' },
      });
      assert.equal(preflight.statusCode, 204, origin);
      assert.equal(preflight.headers['access-control-allow-origin'], origin);
      assert.match(String(preflight.headers['access-control-allow-methods']), /POST/);
      // Only the headers every client of the service sends: a client that adds its own fails here as it would elsewhere.
      assert.equal(String(preflight.headers['access-control-allow-headers']).toLowerCase(), 'authorization, content-type');
      assert.equal(preflight.headers['access-control-allow-credentials'], undefined);
      const call = await service.app.inject({ url: '/launcher/appearance', headers: { origin } });
      assert.equal(call.headers['access-control-allow-origin'], origin);
    }
  });

  it('grants nothing to other origins', async () => {
    const service = newService();
    for (const origin of ['http://localhost:5173', 'https://evil.example', 'app://localhost.evil', 'https://kestrova.invalid.evil.example', 'null']) {
      const preflight = await service.app.inject({
        method: 'OPTIONS',
        url: '/auth/token',
        headers: { origin, 'access-control-request-method': 'POST' },
      });
      assert.equal(preflight.headers['access-control-allow-origin'], undefined, origin);
      const call = await service.app.inject({ url: '/launcher/appearance', headers: { origin } });
      assert.equal(call.headers['access-control-allow-origin'], undefined, origin);
    }
  });
});

describe('test control', () => {
  const routes: InjectOptions[] = [
    { method: 'POST', url: '/__test/reset' },
    { method: 'POST', url: '/__test/sessions', payload: { userId: USER_IDS.admin } },
    { method: 'POST', url: '/__test/clock/advance', payload: { seconds: 1 } },
    { method: 'GET', url: '/__test/requests' },
    { method: 'DELETE', url: '/__test/files/faults' },
    { method: 'PUT', url: '/__test/appearance', payload: { loginImageUrl: null, loginImageFocusX: 1, loginImageFocusY: 1 } },
  ];

  it('answers only the helpers: a loopback host, no foreign page, the control token', async () => {
    const service = newService({ publicUrl: 'http://localhost:3000' });
    const { accessToken } = await signIn(service, USER_IDS.player);
    const token = controlAuth(service);
    const refusals: { name: string; headers: Record<string, string>; status: number }[] = [
      { name: 'no token', headers: {}, status: 401 },
      { name: 'another token', headers: authHeader('x'.repeat(43)), status: 401 },
      { name: "a player's access token", headers: authHeader(accessToken), status: 401 },
      { name: 'rebound host name', headers: { ...token, host: 'evil.example:3000' }, status: 403 },
      { name: 'look-alike host name', headers: { ...token, host: 'localhost.evil.example' }, status: 403 },
      { name: 'foreign page', headers: { ...token, origin: 'https://evil.example' }, status: 403 },
      { name: 'the web interface', headers: { ...token, origin: 'http://localhost:1420' }, status: 403 },
      { name: 'opaque origin', headers: { ...token, origin: 'null' }, status: 403 },
    ];
    for (const route of routes) {
      for (const { name, headers, status } of refusals) {
        const response = await service.app.inject({ ...route, headers });
        assert.equal(response.statusCode, status, `${route.method} ${route.url}, ${name}`);
        assert.equal(response.json().error, status === 401 ? 'unauthorized' : 'forbidden');
      }
    }
    assert.equal(service.ctx.sessions.held().sessions, 1, 'no refused call minted a session');
    assert.equal((await getAuthed(service, '/me', accessToken)).statusCode, 200, 'no refused call reset the service');

    const accepted = [
      { ...token },
      { ...token, host: '127.0.0.1:3000' },
      { ...token, host: '[::1]:3000' },
      { ...token, origin: 'http://localhost:3000' },
    ];
    for (const route of routes) {
      for (const headers of accepted) {
        const response = await service.app.inject({ ...route, headers });
        assert.ok(response.statusCode < 300, `${route.method} ${route.url}, ${JSON.stringify(headers)}: ${response.statusCode}`);
      }
    }
  });

  it('does not exist unless the service was started for tests', async () => {
    const service = newService({ testControl: false });
    for (const url of ['/__test/reset', '/__test/sessions', '/__test/files/faults']) {
      const response = await postJson(service, url, { userId: USER_IDS.player });
      assert.equal(response.statusCode, 404, url);
    }
  });

  it('resets to the seed: data back, sessions gone', async () => {
    const service = newService();
    const { accessToken } = await signIn(service, USER_IDS.player);
    await postJson(service, '/notifications/read-all', undefined, accessToken);
    assert.equal((await control(service, '/reset', {})).statusCode, 204);
    assert.equal((await getAuthed(service, '/me', accessToken)).statusCode, 401);
    const fresh = await signIn(service, USER_IDS.player);
    assert.equal((await getAuthed(service, '/notifications', fresh.accessToken)).json().unreadCount, 5);
  });
});

describe('credentials before bodies', () => {
  const routes: InjectOptions[] = [
    { method: 'PUT', url: '/me/notification-preferences' },
    { method: 'POST', url: '/rules/rb-origin/accept' },
    { method: 'POST', url: '/notifications/read-all' },
    { method: 'POST', url: '/servers/srv-origin/launch' },
    { method: 'POST', url: '/auth/logout' },
    { method: 'POST', url: '/__test/sessions' },
  ];
  const bodies = [
    { name: 'broken JSON', payload: '{"versionId":', type: 'application/json' },
    { name: 'over the size limit', payload: `{"x":"${'a'.repeat(2 * 1024 * 1024)}"}`, type: 'application/json' },
    { name: 'unknown content type', payload: 'bonjour', type: 'text/plain' },
  ];

  it('refuses a request without credentials before reading its body', async () => {
    const service = newService();
    for (const route of routes) {
      for (const { name, payload, type } of bodies) {
        const response = await service.app.inject({ ...route, payload, headers: { 'content-type': type } });
        const what = `${route.method} ${route.url}, ${name}`;
        assert.equal(response.statusCode, 401, what);
        assert.equal(response.json().error, 'unauthorized', what);
      }
    }
    // The launcher must still be able to read the refusal, to renew its session.
    const fromLauncher = await service.app.inject({ ...routes[0], payload: bodies[0].payload, headers: { 'content-type': 'application/json', origin: 'app://localhost' } });
    assert.equal(fromLauncher.statusCode, 401);
    assert.equal(fromLauncher.headers['access-control-allow-origin'], 'app://localhost');
    const { accessToken } = await signIn(service, USER_IDS.player);
    const signedIn = await service.app.inject({ ...routes[0], payload: bodies[0].payload, headers: { 'content-type': 'application/json', ...authHeader(accessToken) } });
    assert.equal(signedIn.json().error, 'invalid_json');
  });
});
