import type {
  CheckoutSession,
  CoinPack,
  CursorPage,
  Order,
  ServerShop,
  ShopCategory,
  ShopItem,
  ShopOverview,
  Wallet,
  WalletTransaction,
} from '@kestrova/contracts';
import { orderStatuses, walletTransactionTypes } from '@kestrova/contracts/values';
import { boolean, integer, integerAtLeast, list, nullable, oneOf, record, text, type Decoder } from '../api/decode';
import { cursorPageDecoder, serverRefDecoder } from '../api/recordDecoders';

export type { CheckoutSession, CoinPack, Order, OrderStatus, ServerShop, ShopItem, ShopOverview, Wallet, WalletTransaction } from '@kestrova/contracts';

export const coinPackDecoder: Decoder<CoinPack> = record<CoinPack>({
  id: text,
  name: text,
  coins: integerAtLeast(0),
  bonusCoins: integerAtLeast(0),
  priceCents: integerAtLeast(0),
  currency: text,
  badge: nullable(text),
  imageUrl: nullable(text),
  isFeatured: boolean,
});

const shopCategoryDecoder: Decoder<ShopCategory> = record<ShopCategory>({ id: text, slug: text, name: text });

const shopItemDecoder: Decoder<ShopItem> = record<ShopItem>({
  id: text,
  slug: text,
  name: text,
  summary: text,
  categoryId: text,
  priceCoins: integer,
  imageUrl: nullable(text),
  badge: nullable(text),
  stockLeft: nullable(integer),
  perUserLimit: nullable(integer),
});

const serverShopDecoder: Decoder<ServerShop> = record<ServerShop>({
  server: serverRefDecoder,
  categories: list(shopCategoryDecoder),
  items: list(shopItemDecoder),
});

export const shopOverviewDecoder: Decoder<ShopOverview> = record<ShopOverview>({
  packs: list(coinPackDecoder),
  servers: list(serverShopDecoder),
});

export const walletDecoder: Decoder<Wallet> = record<Wallet>({ balance: integer });

const walletTransactionDecoder: Decoder<WalletTransaction> = record<WalletTransaction>({
  id: text,
  type: oneOf(...walletTransactionTypes),
  amount: integer,
  balanceAfter: integer,
  label: text,
  server: nullable(serverRefDecoder),
  orderId: nullable(text),
  createdAt: text,
});

export const walletPageDecoder: Decoder<CursorPage<WalletTransaction>> = cursorPageDecoder(walletTransactionDecoder);

export const orderDecoder: Decoder<Order> = record<Order>({
  id: text,
  number: text,
  status: oneOf(...orderStatuses),
  packName: text,
  coins: integer,
  imageUrl: nullable(text),
  totalCents: integerAtLeast(0),
  currency: text,
  checkoutUrl: nullable(text),
  expiresAt: nullable(text),
  createdAt: text,
  paidAt: nullable(text),
  refundedAt: nullable(text),
});

export const checkoutSessionDecoder: Decoder<CheckoutSession> = record<CheckoutSession>({ orderId: text, url: text, expiresAt: text });

/** Total coins and bonus percent of a pack; integers only, the percent rounded half up. */
export function packFigures(pack: Pick<CoinPack, 'coins' | 'bonusCoins'>): { total: number; bonusPercent: number } {
  const total = pack.coins + pack.bonusCoins;
  if (pack.coins <= 0) return { total, bonusPercent: 0 };
  // Integer half-up rounding of bonus × 100 / coins.
  const bonusPercent = Math.floor((pack.bonusCoins * 200 + pack.coins) / (pack.coins * 2));
  return { total, bonusPercent };
}
