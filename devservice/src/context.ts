import type { FastifyRequest } from 'fastify';
import type { DownloadTokens } from './assets/downloadTokens.ts';
import type { FaultQueue, FileRequestLog } from './assets/faults.ts';
import type { LoginRequests } from './auth/loginRequests.ts';
import type { ReleaseFeed } from './launcher/releaseFeed.ts';
import type { RateLimiter } from './auth/rateLimiter.ts';
import type { Authenticated, SessionRegistry } from './auth/sessions.ts';
import type { Clock } from './clock.ts';
import { failures, orThrow } from './errors.ts';
import type { UserRecord } from './model.ts';
import type { ServiceOptions } from './options.ts';
import type { RealtimeHub } from './realtime/hub.ts';
import type { RequestLog } from './requestLog.ts';
import type { Store } from './store.ts';

/** Everything one service instance owns; handed to each feature's routes. */
export interface ServiceContext {
  options: ServiceOptions;
  clock: Clock;
  store: Store;
  sessions: SessionRegistry;
  loginRequests: LoginRequests;
  /** Per client address: sign-in page and form; code exchange and renewal. */
  /** Per client address on the sign-in and token routes; per user for wrong game-account link codes. */
  rateLimits: { signIn: RateLimiter; token: RateLimiter; linkCode: RateLimiter };
  downloads: DownloadTokens;
  faults: FaultQueue;
  fileRequests: FileRequestLog;
  realtime: RealtimeHub;
  requestLog: RequestLog;
  /** The launcher's release feed (download host stand-in). */
  releaseFeed: ReleaseFeed;
  /** Origin written into URLs handed out (file service, images); known once listening. */
  publicUrl(): string;
}

export interface SignedIn extends Authenticated {
  user: UserRecord;
}

export function bearerToken(request: FastifyRequest): string | null {
  const header = request.headers.authorization;
  if (!header) return null;
  const match = /^Bearer (\S+)$/.exec(header);
  return match ? match[1] : null;
}

/** The user behind the request's access token, or a 401 refusal. */
export function authenticateUser(ctx: ServiceContext, request: FastifyRequest): SignedIn {
  const token = bearerToken(request);
  if (!token) throw failures.unauthorized();
  const auth = orThrow(ctx.sessions.authenticate(token));
  const user = ctx.store.data.users.get(auth.userId);
  if (!user) throw failures.invalidToken();
  return { ...auth, user };
}

/** The signed-in user of the request, as the access check of the route found it. */
export function requireUser(ctx: ServiceContext, request: FastifyRequest): SignedIn {
  return request.signedIn ?? authenticateUser(ctx, request);
}

export function isoNow(ctx: ServiceContext): string {
  return new Date(ctx.clock.now()).toISOString();
}
