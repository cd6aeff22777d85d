import type { FastifyRequest } from 'fastify';
import type { AccessGuard } from '../auth/access.ts';
import { type ServiceContext, bearerToken } from '../context.ts';
import { sameText } from '../crypto.ts';
import { ApiFailure } from '../errors.ts';

/** `Host` values under which the service is reached from its own machine: a loopback name, any port. */
const LOOPBACK_HOST = /^(localhost|127\.0\.0\.1|\[::1\])(:\d{1,5})?$/i;

function loopbackHost(host: string | undefined): boolean {
  return host !== undefined && LOOPBACK_HOST.test(host);
}

/** No page but the service's own may drive it; a request without an Origin comes from no page. */
function ownOrigin(ctx: ServiceContext, request: FastifyRequest): boolean {
  const origin = request.headers.origin;
  return origin === undefined || origin === ctx.publicUrl() || origin === `http://${request.headers.host}`;
}

/**
 * The control surface mints tokens and resets everything, so it answers only the test helpers:
 * reached by a loopback name (a rebound DNS name is refused), from no foreign page, and with the
 * token printed when the service started.
 */
export function controlGuard(ctx: ServiceContext): AccessGuard {
  return (request) => {
    if (!loopbackHost(request.headers.host)) {
      throw new ApiFailure(403, 'forbidden', "Le contrôle de test ne répond qu'à l'adresse locale du service.");
    }
    if (!ownOrigin(ctx, request)) {
      throw new ApiFailure(403, 'forbidden', "Le contrôle de test refuse les appels venus d'une autre page.");
    }
    const token = bearerToken(request);
    const expected = ctx.options.controlToken;
    if (token === null || expected === undefined || !sameText(token, expected)) {
      throw new ApiFailure(401, 'unauthorized', 'Jeton de contrôle de test manquant ou invalide.');
    }
  };
}
