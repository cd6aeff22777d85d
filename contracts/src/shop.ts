// Coin packs, the shop of each server, the wallet and orders.
import { CursorQuery, ServerRef } from './common';
import { Count, Instant, oneOf, orNull, record, Type, type Static } from './schema';
import { orderStatuses, walletTransactionTypes } from './values';

export const CoinPack = record({
  id: Type.String(),
  name: Type.String({ minLength: 2, maxLength: 60 }),
  coins: Type.Integer({ minimum: 1, maximum: 10_000_000 }),
  bonusCoins: Type.Integer({ minimum: 0, maximum: 10_000_000 }),
  /** In the smallest unit of the currency. */
  priceCents: Type.Integer({ minimum: 50, maximum: 100_000 }),
  /** ISO 4217 code. */
  currency: Type.String(),
  badge: orNull(Type.String({ maxLength: 24 })),
  imageUrl: orNull(Type.String()),
  isFeatured: Type.Boolean(),
});
export type CoinPack = Static<typeof CoinPack>;

export const ShopCategory = record({ id: Type.String(), slug: Type.String(), name: Type.String() });
export type ShopCategory = Static<typeof ShopCategory>;

export const ShopItem = record({
  id: Type.String(),
  slug: Type.String(),
  name: Type.String(),
  summary: Type.String(),
  categoryId: Type.String(),
  priceCoins: Type.Integer(),
  imageUrl: orNull(Type.String()),
  badge: orNull(Type.String()),
  /** Null means unlimited. */
  stockLeft: orNull(Type.Integer()),
  perUserLimit: orNull(Type.Integer()),
});
export type ShopItem = Static<typeof ShopItem>;

export const ServerShop = record({ server: ServerRef, categories: Type.Array(ShopCategory), items: Type.Array(ShopItem) });
export type ServerShop = Static<typeof ServerShop>;

export const ShopOverview = record({
  /** In display order. */
  packs: Type.Array(CoinPack),
  servers: Type.Array(ServerShop),
});
export type ShopOverview = Static<typeof ShopOverview>;

/**
 * `balance` in KCoins, negative after a refund of coins already spent. Nothing tells two copies
 * apart by age: the last one received is the current balance.
 */
export const Wallet = record({ balance: Type.Integer() });
export type Wallet = Static<typeof Wallet>;

export const WalletTransaction = record({
  id: Type.String(),
  type: oneOf(walletTransactionTypes),
  /** Signed. */
  amount: Type.Integer(),
  balanceAfter: Type.Integer(),
  label: Type.String(),
  server: orNull(ServerRef),
  orderId: orNull(Type.String()),
  createdAt: Instant,
});
export type WalletTransaction = Static<typeof WalletTransaction>;

export const WalletHistoryQuery = Type.Object({ limit: Type.Optional(Type.Integer({ minimum: 1, maximum: 50 })), ...CursorQuery.properties });

export const CheckoutRequest = record({
  packId: Type.String(),
  withdrawalWaiver: Type.Literal(true),
  /** "app" when absent. */
  returnTo: Type.Optional(oneOf(['app', 'web'] as const)),
});
export type CheckoutRequest = Static<typeof CheckoutRequest>;

export const CheckoutSession = record({
  orderId: Type.String(),
  /** The payment page. */
  url: Type.String(),
  expiresAt: Instant,
});
export type CheckoutSession = Static<typeof CheckoutSession>;

export const OrderStatus = oneOf(orderStatuses);
export type OrderStatus = Static<typeof OrderStatus>;

export const Order = record({
  id: Type.String(),
  /** Shown to the player. */
  number: Type.String(),
  status: OrderStatus,
  packName: Type.String(),
  coins: Type.Integer(),
  imageUrl: orNull(Type.String()),
  totalCents: Count,
  currency: Type.String(),
  /** The payment page while pending. */
  checkoutUrl: orNull(Type.String()),
  expiresAt: orNull(Instant),
  createdAt: Instant,
  paidAt: orNull(Instant),
  refundedAt: orNull(Instant),
});
export type Order = Static<typeof Order>;
