import { endpoints, Permission, type PermissionKey, type Role } from '@kestrova/contracts';
import type { FastifyInstance, FastifyReply } from 'fastify';
import { type ServiceContext, requireUser } from '../context.ts';
import { orThrow } from '../errors.ts';
import type { UserRecord } from '../model.ts';
import { callbackUrl, type LoginClient, type LoginRequest } from './loginRequests.ts';
import { loginPage, messagePage } from './loginPage.ts';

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

function sendBack(reply: FastifyReply, target: Pick<LoginRequest, 'returnTo' | 'state'>, answer: { code: string } | { error: string }) {
  return noStore(reply).redirect(callbackUrl(target.returnTo, answer, target.state), 303);
}

// The two token calls take the bodies the API contract declares.
const tokenBody = endpoints.token.body;
const refreshBody = endpoints.refresh.body;

export function authRoutes(app: FastifyInstance, ctx: ServiceContext): void {
  app.addContentTypeParser('application/x-www-form-urlencoded', { parseAs: 'string', bodyLimit: 16 * 1024 }, (_request, body, done) => {
    done(null, Object.fromEntries(new URLSearchParams(body as string)));
  });

  app.get<{ Querystring: Record<string, string | undefined> }>('/auth/discord/login', async (request, reply) => {
    const { client, code_challenge: codeChallenge, state, redirect = 'app' } = request.query;
    if (redirect !== 'app' && redirect !== 'web') {
      return htmlPage(reply, 400, messagePage('Requête de connexion invalide', "L'adresse de retour demandée n'existe pas. Relance la connexion depuis le launcher."));
    }
    const returnTo = redirect === 'app' ? APP_CALLBACK : `${webReturnOrigin(ctx, request.headers.referer)}/#/auth/callback`;
    const stateValid = state === undefined || (typeof state === 'string' && state.length >= 8 && state.length <= 128);
    const valid =
      (client === 'launcher' || client === 'admin') &&
      (codeChallenge === undefined || (typeof codeChallenge === 'string' && CHALLENGE.test(codeChallenge))) &&
      stateValid;
    if (!valid) return sendBack(reply, { returnTo, state: stateValid ? (state ?? null) : null }, { error: 'invalid_request' });
    const pending = ctx.loginRequests.open({
      client: client === 'admin' ? 'admin' : 'launcher',
      codeChallenge: codeChallenge ?? null,
      state: state ?? null,
      returnTo,
    });
    const accounts = [...ctx.store.data.users.values()].map((user) => ({ user, canUseLauncher: canUseLauncher(user) }));
    return htmlPage(reply, 200, loginPage(pending.id, CLIENT_LABELS[pending.client], accounts));
  });

  app.post<{ Body: Record<string, string | undefined> | undefined }>('/auth/discord/authorize', async (request, reply) => {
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

  app.post<{ Body: { code: string; codeVerifier: string } }>('/auth/token', { schema: { body: tokenBody } }, async (request) => {
    return orThrow(ctx.sessions.exchangeCode(request.body.code, request.body.codeVerifier));
  });

  app.post<{ Body: { refreshToken?: string } | undefined }>('/auth/refresh', { schema: { body: refreshBody } }, async (request) => {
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

  app.get('/launcher/appearance', async () => {
    const appearance = ctx.store.data.appearance;
    const url = appearance.loginImageUrl;
    return { ...appearance, loginImageUrl: url?.startsWith('/') ? `${ctx.publicUrl()}${url}` : url };
  });
}
