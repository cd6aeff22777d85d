import type { FastifyInstance, FastifyRequest, onRequestHookHandler } from 'fastify';
import type { SignedIn } from '../context.ts';

/**
 * The credential a route asks for: a user's access token (the default), none, the file service's
 * download token (checked by that route itself; it reads no body), or the test-control token.
 */
export type RouteAccess = 'user' | 'public' | 'download' | 'control';

declare module 'fastify' {
  interface FastifyContextConfig {
    access?: RouteAccess;
  }
  interface FastifyRequest {
    /** Set by the access check of routes that need a signed-in user. */
    signedIn: SignedIn | null;
  }
}

/** Throws the refusal when the request lacks the credential. */
export type AccessGuard = (request: FastifyRequest) => void;

export type AccessGuards = Record<RouteAccess, AccessGuard | null>;

/**
 * Checks every route's credential in `onRequest`, before the body is read: a request without it
 * is refused whatever its body, so an unauthenticated caller cannot make the service parse
 * anything. Routes say what they need in `config.access`, read when a request comes, so a
 * plugin can set it for all of its routes.
 */
export function installAccessChecks(app: FastifyInstance, guards: AccessGuards): void {
  app.decorateRequest('signedIn', null);
  const check: onRequestHookHandler = async (request) => {
    guards[request.routeOptions.config.access ?? 'user']?.(request);
  };
  app.addHook('onRoute', (route) => {
    const own = route.onRequest === undefined ? [] : [route.onRequest].flat();
    route.onRequest = [check, ...own];
  });
}
