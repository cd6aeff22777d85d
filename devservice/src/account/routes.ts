import { endpoints } from '@kestrova/contracts';
import type { FastifyInstance } from 'fastify';
import { type ServiceContext, isoNow, requireUser } from '../context.ts';
import { serve } from '../endpoint.ts';
import { ApiFailure } from '../errors.ts';
import type { RateLimit } from '../auth/rateLimiter.ts';

const LINK_CODE = /^[A-Z0-9]{6}$/;

/**
 * Wrong codes a player may type before waiting: a code is six characters shown in the game, so
 * only this limit keeps one player from guessing another's code and taking his game account.
 */
export const LINK_CODE_FAILURES: RateLimit = { requests: 5, windowSeconds: 15 * 60 };

export function gameAccountRoutes(app: FastifyInstance, ctx: ServiceContext): void {
  serve(app, endpoints.gameAccount, async (request) => {
    const { user } = requireUser(ctx, request);
    return { account: ctx.store.data.gameAccounts.get(user.profile.id) ?? null };
  });

  serve(app, endpoints.linkGameAccount, async (request, reply) => {
    const { user } = requireUser(ctx, request);
    const code = request.body.code.trim().toUpperCase();
    if (!LINK_CODE.test(code)) throw new ApiFailure(400, 'invalid_link_code', 'Le code doit faire 6 caractères, lettres et chiffres.');
    const limiter = ctx.rateLimits.linkCode;
    const waitSeconds = limiter.waitFor(user.profile.id);
    if (waitSeconds > 0) {
      void reply.header('retry-after', String(waitSeconds));
      throw new ApiFailure(429, 'rate_limited', 'Trop de codes essayés. Réessaie dans quelques minutes.');
    }
    const { linkCodes, gameAccounts } = ctx.store.data;
    const issued = linkCodes.get(code);
    if (!issued || issued.expiresAt <= ctx.clock.now()) {
      limiter.take(user.profile.id);
      throw new ApiFailure(400, 'invalid_link_code', 'Ce code est invalide ou a expiré.');
    }
    linkCodes.delete(code);
    // A game account belongs to one community account: linking it here unlinks it elsewhere.
    for (const [userId, account] of gameAccounts) if (account.accountId === issued.accountId) gameAccounts.delete(userId);
    gameAccounts.set(user.profile.id, { accountId: issued.accountId, accountName: issued.accountName, linkedAt: isoNow(ctx), lastSeenAt: null });
  });

  serve(app, endpoints.unlinkGameAccount, async (request) => {
    const { user } = requireUser(ctx, request);
    ctx.store.data.gameAccounts.delete(user.profile.id);
  });
}
