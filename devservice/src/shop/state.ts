import type { CoinPack, ServerShop } from '@kestrova/contracts';
import { seedCoinPacks, seedServerShops, seedWalletMovements } from '../seed/shop.ts';
import { offsetIso } from '../seed/time.ts';
import { USER_IDS } from '../seed/users.ts';
import { Ledgers } from './ledger.ts';
import { OrderBook } from './orders.ts';

export interface ShopState {
  /** In display order. */
  packs: CoinPack[];
  serverShops: ServerShop[];
  ledgers: Ledgers;
  orders: OrderBook;
}

/** The seeded shop: wallets with their history, and the orders that history points at. */
export function seedShop(anchor: number): ShopState {
  const packs = seedCoinPacks();
  const ledgers = new Ledgers();
  for (const [userId, movements] of seedWalletMovements(anchor)) {
    const ledger = ledgers.of(userId);
    for (const movement of movements) ledger.record(movement);
  }
  const orders = new OrderBook(ledgers);
  const settled = (id: string, number: string, userId: string, pack: CoinPack, daysAgo: number, refundedDaysAgo: number | null) => {
    const createdAt = offsetIso(anchor, { days: -daysAgo, minutes: -3 });
    const expiresAt = offsetIso(anchor, { days: -daysAgo, minutes: 27 });
    orders.add({
      userId,
      packId: pack.id,
      returnTo: 'app',
      payToken: `seed-${id}`,
      returnUrl: `kestrova://shop/orders/${id}`,
      session: { orderId: id, url: '', expiresAt },
      order: {
        id,
        number,
        status: refundedDaysAgo === null ? 'PAID' : 'REFUNDED',
        packName: pack.name,
        coins: pack.coins + pack.bonusCoins,
        imageUrl: pack.imageUrl,
        totalCents: pack.priceCents,
        currency: pack.currency,
        checkoutUrl: null,
        expiresAt,
        createdAt,
        paidAt: offsetIso(anchor, { days: -daysAgo }),
        refundedAt: refundedDaysAgo === null ? null : offsetIso(anchor, { days: -refundedDaysAgo }),
      },
    });
  };
  const byId = (id: string) => packs.find((pack) => pack.id === id) as CoinPack;
  settled('ord_seed-lina-1', 'KS-000042', USER_IDS.player, byId('pack-premium'), 60, null);
  settled('ord_seed-hugo-1', 'KS-000057', USER_IDS.officer, byId('pack-classique'), 20, 10);
  return { packs, serverShops: seedServerShops(), ledgers, orders };
}
