import { endpoints, Permission, type PermissionKey, type Role } from '@kestrova/contracts';
import type { FastifyInstance, FastifyReply, FastifyRequest } from 'fastify';
import { type ServiceContext, requireUser } from '../context.ts';
import { ApiFailure, orThrow } from '../errors.ts';
import type { UserRecord } from '../model.ts';
import { type CallbackAnswer, callbackUrl, type LoginClient, type LoginRequest } from './loginRequests.ts';
import { loginPage, messagePage } from './loginPage.ts';
import type { RateLimiter } from './rateLimiter.ts';

const APP_CALLBACK = 'kestrova://auth/callback';
const CHALLENGE = /^[A-Za-z0-9_-]{43}$/;
const CLIENT_LABELS: Record<LoginClient, string> = { launcher: 'Kestrova Launcher', admin: 'Kestrova Admin' };
const FAILURE_OUTCOMES = new Set(['cancelled', 'expired', 'discord_error', 'invalid_request']);

export function hasPermission(roles: Role[], key: PermissionKey): boolean {
  return roles.some((role) => role.permissions.includes(Permission.ADMIN_ALL) || role.permissions.includes(key));
}

function canUseLauncher(user: UserRecord): boolean {
  return hasPermission(user.roles, Permission.LAUNCHER_ACCESS);
}

/** A web sign-in returns to the page it came from when that page is an allowed web origin. */
function webReturnOrigin(ctx: ServiceContext, referer: string | undefined): string {
  if (referer) {
    try {
      const origin = new URL(referer).origin;
      if (/^https?:/.test(origin) && ctx.options.allowedOrigins.includes(origin)) return origin;
    } catch {
      // An unreadable referrer falls back to the configured origin.
    }
  }
  return ctx.options.webOrigin;
}

function noStore(reply: FastifyReply): FastifyReply {
  return reply
    .header('cache-control', 'no-store')
    .header('content-security-policy', "default-src 'none'; style-src 'unsafe-inline'; frame-ancestors 'none'")
    .header('referrer-policy', 'no-referrer');
}

function htmlPage(reply: FastifyReply, status: number, html: string) {
  return noStore(reply).code(status).type('text/html; charset=utf-8').send(html);
}

function sendBack(reply: FastifyReply, target: Pick<LoginRequest, 'returnTo' | 'state'>, answer: CallbackAnswer) {
  return noStore(reply).redirect(callbackUrl(target.returnTo, answer, target.state), 303);
}

/** What is wrong with a sign-in query, as the OAuth error answer explains it; null when it can go on. */
function invalidSignIn(query: Record<string, string | undefined>): CallbackAnswer | null {
  const { client, code_challenge: challenge, code_challenge_method: method } = query;
  if (client !== 'launcher' && client !== 'admin') return { error: 'invalid_request', description: 'client inconnu' };
  // Both clients are public: only PKCE ties the code to the app that asked for it.
  if (challenge === undefined) return { error: 'invalid_request', description: 'code_challenge requis (S256)' };
  if (challenge !== undefined && !CHALLENGE.test(challenge)) return { error: 'invalid_request', description: 'code_challenge invalide' };
  if (method !== undefined && method !== 'S256') {
    return { error: 'invalid_request', description: 'code_challenge_method non pris en charge (S256 seulement)' };
  }
  return null;
}

/**
 * Refuses a client address beyond its rate before anything of the request is read:
 * the sign-in page answers in HTML, the token routes with the error body.
 */
function rateLimited(limiter: RateLimiter, answer: 'page' | 'json') {
  return async (request: FastifyRequest, reply: FastifyReply) => {
    const waitSeconds = limiter.take(request.ip);
    if (waitSeconds === 0) return;
    void reply.header('retry-after', String(waitSeconds));
    if (answer === 'json') throw new ApiFailure(429, 'rate_limited', 'Trop de requêtes. Réessaie dans un instant.');
    return htmlPage(reply, 429, messagePage('Trop de tentatives', 'Trop de demandes de connexion depuis cette adresse. Réessaie dans un instant.'));
  };
}

// The two token calls take the bodies the API contract declares.
const tokenBody = endpoints.token.body;
const refreshBody = endpoints.refresh.body;

export function authRoutes(app: FastifyInstance, ctx: ServiceContext): void {
  app.addContentTypeParser('application/x-www-form-urlencoded', { parseAs: 'string', bodyLimit: 16 * 1024 }, (_request, body, done) => {
    done(null, Object.fromEntries(new URLSearchParams(body as string)));
  });

  const signInRoute = { config: { access: 'public' as const }, onRequest: rateLimited(ctx.rateLimits.signIn, 'page') };
  const tokenRoute = { config: { access: 'public' as const }, onRequest: rateLimited(ctx.rateLimits.token, 'json') };

  app.get<{ Querystring: Record<string, string | undefined> }>('/auth/discord/login', signInRoute, async (request, reply) => {
    const { client, code_challenge: codeChallenge, state, redirect = 'app' } = request.query;
    if (redirect !== 'app' && redirect !== 'web') {
      return htmlPage(reply, 400, messagePage('Requête de connexion invalide', "L'adresse de retour demandée n'existe pas. Relance la connexion depuis le launcher."));
    }
    const returnTo = redirect === 'app' ? APP_CALLBACK : `${webReturnOrigin(ctx, request.headers.referer)}/#/auth/callback`;
    const stateValid = state === undefined || (typeof state === 'string' && state.length >= 8 && state.length <= 128);
    const invalid = stateValid ? invalidSignIn(request.query) : { error: 'invalid_request', description: 'state invalide' };
    if (invalid) return sendBack(reply, { returnTo, state: stateValid ? (state ?? null) : null }, invalid);
    const pending = ctx.loginRequests.open({
      client: client === 'admin' ? 'admin' : 'launcher',
      codeChallenge: codeChallenge as string, // required above
      state: state ?? null,
      returnTo,
    });
    const accounts = [...ctx.store.data.users.values()].map((user) => ({ user, canUseLauncher: canUseLauncher(user) }));
    return htmlPage(reply, 200, loginPage(pending.id, CLIENT_LABELS[pending.client], accounts));
  });

  app.post<{ Body: Record<string, string | undefined> | undefined }>('/auth/discord/authorize', signInRoute, async (request, reply) => {
    const form = request.body ?? {};
    const taken = ctx.loginRequests.take(form.request ?? '');
    if (taken.kind === 'unknown') {
      return htmlPage(reply, 400, messagePage('Demande de connexion introuvable', 'Cette demande a déjà été utilisée ou n’existe pas. Relance la connexion depuis le launcher.'));
    }
    const pending = taken.request;
    if (taken.kind === 'expired') return sendBack(reply, pending, { error: 'expired' });
    if (form.outcome === 'denied') return sendBack(reply, pending, { error: 'cancelled' });
    if (form.outcome !== undefined && FAILURE_OUTCOMES.has(form.outcome)) return sendBack(reply, pending, { error: form.outcome });
    const user = form.account === undefined ? undefined : ctx.store.data.users.get(form.account);
    if (!user) return sendBack(reply, pending, { error: 'invalid_request' });
    if (user.banned) return sendBack(reply, pending, { error: 'banned' });
    const allowed = pending.client === 'launcher' ? canUseLauncher(user) : hasPermission(user.roles, Permission.ADMIN_ACCESS);
    if (!allowed) return sendBack(reply, pending, { error: 'forbidden' });
    const code = ctx.sessions.issueCode(user.profile.id, pending.codeChallenge);
    return sendBack(reply, pending, { code });
  });

  app.post<{ Body: { code: string; codeVerifier: string } }>('/auth/token', { ...tokenRoute, schema: { body: tokenBody } }, async (request) => {
    return orThrow(ctx.sessions.exchangeCode(request.body.code, request.body.codeVerifier));
  });

  app.post<{ Body: { refreshToken?: string } | undefined }>('/auth/refresh', { ...tokenRoute, schema: { body: refreshBody } }, async (request) => {
    return orThrow(ctx.sessions.refresh(request.body?.refreshToken));
  });

  app.post('/auth/logout', async (request, reply) => {
    const signedIn = requireUser(ctx, request);
    ctx.sessions.revokeSession(signedIn.sessionId);
    ctx.realtime.disconnectSessions([signedIn.sessionId]);
    return reply.code(204).send();
  });

  app.post('/auth/logout-all', async (request, reply) => {
    const signedIn = requireUser(ctx, request);
    ctx.realtime.disconnectSessions(ctx.sessions.revokeUser(signedIn.user.profile.id));
    return reply.code(204).send();
  });

  app.get('/me', async (request) => {
    const { user } = requireUser(ctx, request);
    return { user: user.profile, roles: user.roles };
  });

  app.get('/launcher/appearance', { config: { access: 'public' } }, async () => {
    const appearance = ctx.store.data.appearance;
    const url = appearance.loginImageUrl;
    return { ...appearance, loginImageUrl: url?.startsWith('/') ? `${ctx.publicUrl()}${url}` : url };
  });
}
