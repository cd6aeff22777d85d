import assert from 'node:assert/strict';
import { describe, it } from 'node:test';
import type { InjectOptions } from 'fastify';
import { USER_IDS } from '../src/seed/users.ts';
import { control, getAuthed, loginUrl, newService, pickAccount, pkcePair, postJson, requestIdOf, signIn, submitLoginForm } from './helpers.ts';

describe('sign-in page', () => {
  it('lists the seeded accounts as plain form buttons', async () => {
    const service = newService();
    const page = await service.app.inject({ url: loginUrl(pkcePair()) });
    assert.equal(page.statusCode, 200);
    assert.match(String(page.headers['content-type']), /^text\/html/);
    assert.equal(page.headers['cache-control'], 'no-store');
    for (const id of Object.values(USER_IDS)) assert.match(page.body, new RegExp(`id="account-${id}"`));
    for (const id of ['login-form', 'deny', 'cancel', 'fail-expired', 'fail-discord_error', 'fail-invalid_request']) {
      assert.match(page.body, new RegExp(`id="${id}"`));
    }
    assert.doesNotMatch(page.body, /<script/i);
  });

  it('sends malformed requests back with error=invalid_request', async () => {
    const service = newService();
    const good = pkcePair();
    const cases: Record<string, string>[] = [
      { client: 'desktop', code_challenge: good.challenge, state: good.state },
      { client: 'launcher', code_challenge: good.challenge.slice(1), state: good.state },
      { client: 'launcher', code_challenge: `${good.challenge.slice(1)}+`, state: good.state },
      { client: 'launcher', code_challenge: good.challenge, state: 'court' },
      { code_challenge: good.challenge, state: good.state },
      // The launcher signs in with PKCE S256 or not at all.
      { client: 'launcher', state: good.state },
      { client: 'launcher', code_challenge: good.challenge, code_challenge_method: 'plain', state: good.state },
    ];
    for (const query of cases) {
      const response = await service.app.inject({ url: `/auth/discord/login?${new URLSearchParams(query)}` });
      assert.equal(response.statusCode, 303, JSON.stringify(query));
      const location = new URL(String(response.headers.location));
      assert.equal(`${location.protocol}//${location.host}${location.pathname}`, 'kestrova://auth/callback');
      assert.equal(location.searchParams.get('error'), 'invalid_request');
      assert.equal(location.searchParams.has('code'), false);
      assert.equal(location.searchParams.get('state'), query.state === 'court' ? null : good.state);
    }
    for (const client of ['launcher', 'admin']) {
      const explained = await service.app.inject({ url: `/auth/discord/login?${new URLSearchParams({ client, state: good.state })}` });
      assert.equal(new URL(String(explained.headers.location)).searchParams.get('error_description'), 'code_challenge requis (S256)', client);
    }
    const named = new URLSearchParams({ client: 'launcher', code_challenge: good.challenge, code_challenge_method: 'S256', state: good.state });
    assert.equal((await service.app.inject({ url: `/auth/discord/login?${named}` })).statusCode, 200);
    const badRedirect = await service.app.inject({ url: `/auth/discord/login?client=launcher&redirect=ailleurs` });
    assert.equal(badRedirect.statusCode, 400);
    assert.match(badRedirect.body, /Requête de connexion invalide/);
  });

  it('answers each choice with the matching callback', async () => {
    const service = newService();
    const cases: { fields: Record<string, string>; code: boolean; error: string | null }[] = [
      { fields: { account: USER_IDS.player }, code: true, error: null },
      { fields: { account: USER_IDS.admin }, code: true, error: null },
      { fields: { account: USER_IDS.banned }, code: false, error: 'banned' },
      { fields: { account: USER_IDS.visitor }, code: false, error: 'forbidden' },
      { fields: { account: 'usr-inconnu' }, code: false, error: 'invalid_request' },
      { fields: { outcome: 'denied' }, code: false, error: 'cancelled' },
      { fields: { outcome: 'cancelled' }, code: false, error: 'cancelled' },
      { fields: { outcome: 'discord_error' }, code: false, error: 'discord_error' },
      { fields: { outcome: 'expired' }, code: false, error: 'expired' },
    ];
    for (const { fields, code, error } of cases) {
      const pending = pkcePair();
      const page = await service.app.inject({ url: loginUrl(pending) });
      const answer = await submitLoginForm(service, { request: requestIdOf(page.body), ...fields });
      assert.equal(answer.statusCode, 303, JSON.stringify(fields));
      const query = new URL(String(answer.headers.location)).searchParams;
      assert.equal(query.get('state'), pending.state);
      assert.equal(query.has('code'), code, JSON.stringify(fields));
      assert.equal(query.get('error'), error);
    }
  });

  it('sends web sign-ins back to the web interface they came from', async () => {
    const service = newService();
    const cases = [
      { referer: undefined, origin: 'http://localhost:1420' },
      { referer: 'http://localhost:4173/', origin: 'http://localhost:4173' },
      { referer: 'https://evil.example/', origin: 'http://localhost:1420' },
    ];
    for (const { referer, origin } of cases) {
      const pending = pkcePair();
      const page = await service.app.inject({ url: loginUrl(pending, 'web'), headers: referer ? { referer } : {} });
      const answer = await submitLoginForm(service, { request: requestIdOf(page.body), account: USER_IDS.player });
      const location = String(answer.headers.location);
      assert.ok(location.startsWith(`${origin}/#/auth/callback?code=`), location);
      assert.ok(location.endsWith(`&state=${pending.state}`));
    }
  });

  it('answers a sign-in request once, and not after it expired', async () => {
    const service = newService();
    const page = await service.app.inject({ url: loginUrl(pkcePair()) });
    const requestId = requestIdOf(page.body);
    assert.equal((await submitLoginForm(service, { request: requestId, account: USER_IDS.player })).statusCode, 303);
    const again = await submitLoginForm(service, { request: requestId, account: USER_IDS.player });
    assert.equal(again.statusCode, 400);
    assert.match(again.body, /introuvable/);

    const late = await service.app.inject({ url: loginUrl(pkcePair()) });
    await control(service, '/clock/advance', { seconds: 601 });
    const answer = await submitLoginForm(service, { request: requestIdOf(late.body), account: USER_IDS.player });
    assert.equal(new URL(String(answer.headers.location)).searchParams.get('error'), 'expired');
  });
});

describe('code exchange with PKCE', () => {
  it('grants tokens for the right verifier, once', async () => {
    const service = newService();
    const pending = pkcePair();
    const code = (await pickAccount(service, pending, USER_IDS.player)).get('code');
    const grant = await postJson(service, '/auth/token', { code, codeVerifier: pending.verifier });
    assert.equal(grant.statusCode, 200);
    const body = grant.json();
    assert.equal(body.expiresIn, 900);
    assert.ok(body.refreshToken.length >= 16 && body.refreshToken.length <= 128);
    const me = await getAuthed(service, '/me', body.accessToken);
    assert.equal(me.json().user.id, USER_IDS.player);
    assert.equal(me.json().user.displayName, 'Lina Moreau');

    const reused = await postJson(service, '/auth/token', { code, codeVerifier: pending.verifier });
    assert.equal(reused.statusCode, 400);
    assert.deepEqual(reused.json(), { error: 'invalid_grant', message: 'Ce code de connexion a déjà été utilisé.' });
  });

  it('refuses a wrong verifier and burns the code', async () => {
    const service = newService();
    const pending = pkcePair();
    const code = (await pickAccount(service, pending, USER_IDS.player)).get('code');
    const wrong = await postJson(service, '/auth/token', { code, codeVerifier: pkcePair().verifier });
    assert.equal(wrong.statusCode, 400);
    assert.equal(wrong.json().message, 'Le vérificateur PKCE ne correspond pas.');
    const right = await postJson(service, '/auth/token', { code, codeVerifier: pending.verifier });
    assert.equal(right.statusCode, 400);
  });

  it('refuses an expired or unknown code', async () => {
    const service = newService();
    const pending = pkcePair();
    const code = (await pickAccount(service, pending, USER_IDS.player)).get('code');
    await control(service, '/clock/advance', { seconds: 61 });
    const late = await postJson(service, '/auth/token', { code, codeVerifier: pending.verifier });
    assert.deepEqual(late.json(), { error: 'invalid_grant', message: 'Ce code de connexion a expiré.' });
    const unknown = await postJson(service, '/auth/token', { code: 'x'.repeat(43), codeVerifier: pending.verifier });
    assert.equal(unknown.json().message, 'Code de connexion inconnu.');
  });
});

describe('session', () => {
  it('expires access tokens after expiresIn', async () => {
    const service = newService({ accessTokenTtlSeconds: 30 });
    const grant = await signIn(service, USER_IDS.player);
    assert.equal(grant.expiresIn, 30);
    await control(service, '/clock/advance', { seconds: 29 });
    assert.equal((await getAuthed(service, '/me', grant.accessToken)).statusCode, 200);
    await control(service, '/clock/advance', { seconds: 1 });
    const expired = await getAuthed(service, '/me', grant.accessToken);
    assert.equal(expired.statusCode, 401);
    assert.equal(expired.json().error, 'token_expired');
  });

  it('rotates refresh tokens and closes the session when an old one comes back', async () => {
    const service = newService();
    const first = await signIn(service, USER_IDS.player);
    const renewed = await postJson(service, '/auth/refresh', { refreshToken: first.refreshToken });
    assert.equal(renewed.statusCode, 200);
    const second = renewed.json();
    assert.notEqual(second.refreshToken, first.refreshToken);
    assert.notEqual(second.accessToken, first.accessToken);
    assert.equal((await getAuthed(service, '/me', second.accessToken)).statusCode, 200);

    const replay = await postJson(service, '/auth/refresh', { refreshToken: first.refreshToken });
    assert.equal(replay.statusCode, 401);
    assert.equal(replay.json().error, 'refresh_token_reused');
    // The replay ended the whole session, the rightful holder included.
    assert.equal((await postJson(service, '/auth/refresh', { refreshToken: second.refreshToken })).statusCode, 401);
    assert.equal((await getAuthed(service, '/me', second.accessToken)).statusCode, 401);
  });

  it('refuses a missing or unknown refresh token', async () => {
    const service = newService();
    for (const body of [{}, { refreshToken: 'krt_' + 'z'.repeat(40) }]) {
      const response = await postJson(service, '/auth/refresh', body);
      assert.equal(response.statusCode, 401);
      assert.equal(response.json().error, 'invalid_refresh_token');
    }
  });

  it('logout ends this session only; logout-all ends every session of the user', async () => {
    const service = newService();
    const laptop = await signIn(service, USER_IDS.player);
    const desktop = await signIn(service, USER_IDS.player);
    const other = await signIn(service, USER_IDS.officer);

    assert.equal((await postJson(service, '/auth/logout', undefined, laptop.accessToken)).statusCode, 204);
    assert.equal((await getAuthed(service, '/me', laptop.accessToken)).statusCode, 401);
    assert.equal((await postJson(service, '/auth/refresh', { refreshToken: laptop.refreshToken })).statusCode, 401);
    assert.equal((await getAuthed(service, '/me', desktop.accessToken)).statusCode, 200);

    const phone = await signIn(service, USER_IDS.player);
    assert.equal((await postJson(service, '/auth/logout-all', undefined, phone.accessToken)).statusCode, 204);
    for (const grant of [desktop, phone]) {
      assert.equal((await getAuthed(service, '/me', grant.accessToken)).statusCode, 401);
      assert.equal((await postJson(service, '/auth/refresh', { refreshToken: grant.refreshToken })).statusCode, 401);
    }
    assert.equal((await getAuthed(service, '/me', other.accessToken)).statusCode, 200);
  });

  it('answers /me with the profile and roles', async () => {
    const service = newService();
    const { accessToken } = await signIn(service, USER_IDS.officer);
    const me = (await getAuthed(service, '/me', accessToken)).json();
    assert.deepEqual(Object.keys(me.user).sort(), ['avatarUrl', 'discordId', 'displayName', 'id', 'locale', 'username']);
    const permissions = me.roles.flatMap((role: { permissions: string[] }) => role.permissions);
    assert.ok(permissions.includes('whitelist:review') && permissions.includes('tickets:whitelist:handle'));
  });

  it('serves the sign-in backdrop without credentials', async () => {
    const service = newService({ publicUrl: 'http://localhost:3000' });
    const appearance = (await service.app.inject({ url: '/launcher/appearance' })).json();
    assert.deepEqual(appearance, { loginImageUrl: 'http://localhost:3000/media/login-backdrop.svg', loginImageFocusX: 62, loginImageFocusY: 40 });
    const image = await service.app.inject({ url: '/media/login-backdrop.svg' });
    assert.equal(image.headers['content-type'], 'image/svg+xml');
  });
});

describe('flood protection', () => {
  const limit = { requests: 3, windowSeconds: 60 };
  const json = { 'content-type': 'application/json' };
  const cases: { name: string; request: InjectOptions; page: boolean }[] = [
    { name: 'sign-in page', request: { url: loginUrl(pkcePair()) }, page: true },
    {
      name: 'sign-in form',
      request: { method: 'POST', url: '/auth/discord/authorize', payload: 'request=inconnue', headers: { 'content-type': 'application/x-www-form-urlencoded' } },
      page: true,
    },
    // Counted and refused before the body is read: the refused one is not even JSON.
    { name: 'code exchange', request: { method: 'POST', url: '/auth/token', payload: '{"code":', headers: json }, page: false },
    { name: 'renewal', request: { method: 'POST', url: '/auth/refresh', payload: '{"refreshToken":', headers: json }, page: false },
  ];

  it('answers 429 beyond the rate of one address, on each sign-in and token route', async () => {
    for (const { name, request, page } of cases) {
      const service = newService({ rateLimit: limit });
      for (let i = 0; i < limit.requests; i += 1) assert.notEqual((await service.app.inject(request)).statusCode, 429, name);
      const refused = await service.app.inject(request);
      assert.equal(refused.statusCode, 429, name);
      assert.equal(refused.headers['retry-after'], '60', name);
      if (page) assert.match(refused.body, /Trop de demandes de connexion/, name);
      else assert.deepEqual(refused.json(), { error: 'rate_limited', message: 'Trop de requêtes. Réessaie dans un instant.' }, name);

      assert.notEqual((await service.app.inject({ ...request, remoteAddress: '127.0.0.2' })).statusCode, 429, `${name}, another address`);
      await control(service, '/clock/advance', { seconds: 60 });
      assert.notEqual((await service.app.inject(request)).statusCode, 429, `${name}, next window`);
    }
  });

  it('counts sign-in pages and token calls apart, and forgets the count on reset', async () => {
    const service = newService({ rateLimit: limit });
    for (let i = 0; i <= limit.requests; i += 1) await service.app.inject(cases[0].request);
    assert.equal((await service.app.inject(cases[0].request)).statusCode, 429);
    assert.equal((await postJson(service, '/auth/refresh', {})).statusCode, 401);
    await control(service, '/reset', {});
    assert.equal((await service.app.inject(cases[0].request)).statusCode, 200);
  });

  it('forgets lapsed sign-ins, codes and tokens', async () => {
    const service = newService({ refreshTokenTtlSeconds: 3600 });
    for (let i = 0; i < 30; i += 1) await service.app.inject({ url: loginUrl(pkcePair()) });
    for (let i = 0; i < 5; i += 1) await pickAccount(service, pkcePair(), USER_IDS.player);
    const grant = await signIn(service, USER_IDS.player);
    assert.equal((await postJson(service, '/auth/refresh', { refreshToken: grant.refreshToken })).statusCode, 200);
    assert.equal(service.ctx.loginRequests.size, 30);
    assert.deepEqual(service.ctx.sessions.held(), { codes: 6, sessions: 1, refreshTokens: 2, accessTokens: 2 });

    await control(service, '/clock/advance', { seconds: 2 * 3600 });
    const late = await signIn(service, USER_IDS.player);
    assert.equal(service.ctx.loginRequests.size, 0);
    assert.deepEqual(service.ctx.sessions.held(), { codes: 1, sessions: 1, refreshTokens: 1, accessTokens: 1 });
    // What was forgotten is refused as unknown; what is held still works.
    assert.equal((await postJson(service, '/auth/refresh', { refreshToken: grant.refreshToken })).json().error, 'invalid_refresh_token');
    assert.equal((await getAuthed(service, '/me', late.accessToken)).statusCode, 200);
  });
});
