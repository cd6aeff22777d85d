import { endpoints } from '@kestrova/contracts';
import type { FastifyInstance } from 'fastify';
import { type ServiceContext, isoNow, requireUser } from '../context.ts';
import { serve } from '../endpoint.ts';
import { ApiFailure } from '../errors.ts';

const LINK_CODE = /^[A-Z0-9]{6}$/;

export function gameAccountRoutes(app: FastifyInstance, ctx: ServiceContext): void {
  serve(app, endpoints.gameAccount, async (request) => {
    const { user } = requireUser(ctx, request);
    return { account: ctx.store.data.gameAccounts.get(user.profile.id) ?? null };
  });

  serve(app, endpoints.linkGameAccount, async (request) => {
    const { user } = requireUser(ctx, request);
    const code = request.body.code.trim().toUpperCase();
    if (!LINK_CODE.test(code)) throw new ApiFailure(400, 'invalid_link_code', 'Le code doit faire 6 caractères, lettres et chiffres.');
    const { linkCodes, gameAccounts } = ctx.store.data;
    const issued = linkCodes.get(code);
    if (!issued || issued.expiresAt <= ctx.clock.now()) throw new ApiFailure(400, 'invalid_link_code', 'Ce code est invalide ou a expiré.');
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
