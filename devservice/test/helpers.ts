import type { InjectOptions, LightMyRequestResponse } from 'fastify';
import { createService, type Service } from '../src/app.ts';
import type { RunningService } from '../src/index.ts';
import { pkceChallenge, randomToken } from '../src/crypto.ts';
import type { ServiceOptions } from '../src/options.ts';

export const SEED_TIME = '2026-03-02T10:00:00.000Z';

export function newService(options: Partial<ServiceOptions> = {}): Service {
  return createService({ testControl: true, seedTime: SEED_TIME, ...options });
}

export interface PendingSignIn {
  verifier: string;
  challenge: string;
  state: string;
}

export function pkcePair(): PendingSignIn {
  const verifier = randomToken(48);
  return { verifier, challenge: pkceChallenge(verifier), state: randomToken(16) };
}

export function loginUrl(pending: PendingSignIn, redirect = 'app'): string {
  const query = new URLSearchParams({ client: 'launcher', code_challenge: pending.challenge, state: pending.state, redirect });
  return `/auth/discord/login?${query}`;
}

export function requestIdOf(page: string): string {
  const match = /name="request" value="([^"]+)"/.exec(page);
  if (!match) throw new Error('no sign-in request on the page');
  return match[1];
}

export async function submitLoginForm(service: Service, fields: Record<string, string>): Promise<LightMyRequestResponse> {
  return service.app.inject({
    method: 'POST',
    url: '/auth/discord/authorize',
    headers: { 'content-type': 'application/x-www-form-urlencoded' },
    payload: new URLSearchParams(fields).toString(),
  });
}

/** Runs the browser part of a sign-in: opens the page, picks the account, answers the callback query. */
export async function pickAccount(service: Service, pending: PendingSignIn, account: string): Promise<URLSearchParams> {
  const page = await service.app.inject({ url: loginUrl(pending) });
  const answer = await submitLoginForm(service, { request: requestIdOf(page.body), account });
  return new URL(String(answer.headers.location)).searchParams;
}

export interface Grant {
  accessToken: string;
  expiresIn: number;
  refreshToken: string;
}

/** The whole sign-in round trip with PKCE, as the launcher does it. */
export async function signIn(service: Service, account: string): Promise<Grant> {
  const pending = pkcePair();
  const callback = await pickAccount(service, pending, account);
  const response = await postJson(service, '/auth/token', { code: callback.get('code'), codeVerifier: pending.verifier });
  if (response.statusCode !== 200) throw new Error(`sign-in failed: ${response.body}`);
  return response.json();
}

export function postJson(service: Service, url: string, body: unknown, token?: string): Promise<LightMyRequestResponse> {
  return service.app.inject({ method: 'POST', url, payload: body as InjectOptions['payload'], headers: token ? { authorization: `Bearer ${token}` } : {} });
}

export function getAuthed(service: Service, url: string, token: string): Promise<LightMyRequestResponse> {
  return service.app.inject({ url, headers: { authorization: `Bearer ${token}` } });
}

export const authHeader = (token: string) => ({ authorization: `Bearer ${token}` });

/** The credential of the test control: the token the service made at start. */
export const controlAuth = (service: Service) => authHeader(service.ctx.options.controlToken ?? '');

/** A test-control call as the suites make it: with the control token, from no page. */
export function control(service: Service, path: string, body?: unknown, method: InjectOptions['method'] = 'POST'): Promise<LightMyRequestResponse> {
  return service.app.inject({ method, url: `/__test${path}`, payload: body as InjectOptions['payload'], headers: controlAuth(service) });
}

/** The same over the network, to a service started with `startServer`; a write always carries a JSON body. */
export function controlFetch(running: RunningService, path: string, body?: unknown, method = 'POST'): Promise<Response> {
  const write = method !== 'GET' && method !== 'DELETE';
  const headers = { ...controlAuth(running.service), ...(write ? { 'content-type': 'application/json' } : {}) };
  return fetch(`${running.url}/__test${path}`, { method, headers, body: write ? JSON.stringify(body ?? {}) : undefined });
}

/** A fetch answer's JSON body, typed loosely as tests read it. */
// eslint-disable-next-line @typescript-eslint/no-explicit-any
export async function readJson(response: Response | Promise<Response>): Promise<any> {
  return (await response).json();
}
