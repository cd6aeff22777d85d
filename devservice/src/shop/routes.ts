import { endpoints } from '@kestrova/contracts';
import type { FastifyInstance, FastifyReply } from 'fastify';
import { type ServiceContext, requireUser } from '../context.ts';
import { cursorPage } from '../cursorPage.ts';
import { serve } from '../endpoint.ts';
import { ApiFailure, failures, orThrow } from '../errors.ts';
import { type Applied, type OrderEvent, type OrderRecord } from './orders.ts';
import { paymentMessagePage, paymentPage } from './paymentPage.ts';

const APP_ORDER_LINK = 'kestrova://shop/orders/';

const pageOutcomes: Record<string, OrderEvent> = { pay: 'paid', refuse: 'refused', abandon: 'abandoned' };

/** Tells the player's open launchers what changed; a repeated or late event tells nothing. */
export function announce(ctx: ServiceContext, applied: Applied): void {
  if (!applied.changed) return;
  const { record, wallet } = applied;
  ctx.realtime.emitToUser(record.userId, 'order:updated', record.order);
  if (wallet) ctx.realtime.emitToUser(record.userId, 'wallet:updated', wallet);
}

/** Applies an event to an order (after its deadline, if passed) and tells the player. */
export function settle(ctx: ServiceContext, record: OrderRecord, event: OrderEvent): Applied {
  const { orders } = ctx.store.data.shop;
  const now = ctx.clock.now();
  announce(ctx, orders.expireIfDue(record, now));
  const applied = orders.apply(record, event, now);
  announce(ctx, applied);
  return applied;
}

function currentOrder(ctx: ServiceContext, userId: string, id: string): OrderRecord {
  const record = orThrow(ctx.store.data.shop.orders.ownedBy(userId, id));
  announce(ctx, ctx.store.data.shop.orders.expireIfDue(record, ctx.clock.now()));
  return record;
}

function webOrigin(ctx: ServiceContext, origin: string | undefined): string {
  return origin !== undefined && /^https?:/.test(origin) && ctx.options.allowedOrigins.includes(origin) ? origin : ctx.options.webOrigin;
}

function htmlPage(reply: FastifyReply, status: number, html: string) {
  return reply
    .header('cache-control', 'no-store')
    .header('content-security-policy', "default-src 'none'; style-src 'unsafe-inline'; frame-ancestors 'none'")
    .header('referrer-policy', 'no-referrer')
    .code(status)
    .type('text/html; charset=utf-8')
    .send(html);
}

export function shopRoutes(app: FastifyInstance, ctx: ServiceContext): void {
  const shop = () => ctx.store.data.shop;

  serve(app, endpoints.shop, async () => ({ packs: shop().packs, servers: shop().serverShops }));

  serve(app, endpoints.featuredPack, async () => shop().packs.find((pack) => pack.isFeatured));

  serve(app, endpoints.wallet, async (request) => shop().ledgers.of(requireUser(ctx, request).user.profile.id).wallet);

  serve(app, endpoints.walletHistory, async (request) => {
    const { user } = requireUser(ctx, request);
    const { cursor, limit = 20 } = request.query;
    return cursorPage(shop().ledgers.of(user.profile.id).transactions(), cursor, limit);
  });

  serve(app, endpoints.checkout, async (request) => {
    const { user } = requireUser(ctx, request);
    const { packId, returnTo = 'app' } = request.body;
    const pack = shop().packs.find((candidate) => candidate.id === packId);
    if (!pack) throw failures.notFound("Ce pack n'est plus disponible.");
    const { session } = shop().orders.checkout({
      userId: user.profile.id,
      pack,
      returnTo,
      now: ctx.clock.now(),
      payUrl: (token) => `${ctx.publicUrl()}/shop/pay/${token}`,
      returnUrl: (id) => (returnTo === 'app' ? APP_ORDER_LINK + id : `${webOrigin(ctx, request.headers.origin)}/#/shop/orders/${id}`),
    });
    return session;
  });

  serve(app, endpoints.order, async (request) => currentOrder(ctx, requireUser(ctx, request).user.profile.id, request.params.id).order);

  serve(app, endpoints.cancelOrder, async (request) => {
    const record = currentOrder(ctx, requireUser(ctx, request).user.profile.id, request.params.id);
    if (record.order.status !== 'PENDING') {
      throw new ApiFailure(409, 'order_not_pending', "Cette commande n'est plus en attente de paiement.");
    }
    return settle(ctx, record, 'cancelled').record.order;
  });

  const pagePath = '/shop/pay/:token';
  const unknownPage = (reply: FastifyReply) =>
    htmlPage(reply, 404, paymentMessagePage('Paiement introuvable', "Cette session de paiement n'existe pas. Relance l'achat depuis le launcher."));

  app.get<{ Params: { token: string } }>(pagePath, { config: { access: 'public' } }, async (request, reply) => {
    const record = shop().orders.byPayToken(request.params.token);
    if (!record) return unknownPage(reply);
    announce(ctx, shop().orders.expireIfDue(record, ctx.clock.now()));
    const { order } = record;
    if (order.status !== 'PENDING') {
      return htmlPage(reply, 409, paymentMessagePage('Commande déjà traitée', `La commande ${order.number} n'attend plus de paiement. Reviens dans le launcher.`));
    }
    return htmlPage(reply, 200, paymentPage({ token: record.payToken, ...order }));
  });

  app.post<{ Params: { token: string }; Body: Record<string, string> | undefined }>(pagePath, { config: { access: 'public' } }, async (request, reply) => {
    const record = shop().orders.byPayToken(request.params.token);
    if (!record) return unknownPage(reply);
    const outcome = request.body?.outcome;
    if (outcome === 'fail') {
      return htmlPage(reply, 502, paymentMessagePage('Paiement indisponible', 'Le prestataire de paiement ne répond pas. Ta commande attend toujours : réessaie depuis le launcher.'));
    }
    const event = outcome === undefined ? undefined : pageOutcomes[outcome];
    if (event === undefined) return htmlPage(reply, 400, paymentMessagePage('Requête invalide', 'Choix de paiement inconnu.'));
    settle(ctx, record, event);
    // A second submission lands on the same order again and moves no coins.
    return reply.header('cache-control', 'no-store').redirect(record.returnUrl, 303);
  });
}

/** Support's side of an order, for the test suites: a refund takes the pack's coins back. */
export function shopControlRoutes(app: FastifyInstance, ctx: ServiceContext, prefix: string): void {
  app.post<{ Params: { id: string } }>(`${prefix}/shop/orders/:id/refund`, async (request) => {
    const record = ctx.store.data.shop.orders.byId(request.params.id);
    if (!record) throw failures.notFound('Commande introuvable.');
    const applied = settle(ctx, record, 'refunded');
    if (!applied.changed) throw new ApiFailure(409, 'invalid_request', "Seule une commande payée peut être remboursée.");
    return record.order;
  });
}
