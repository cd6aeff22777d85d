import type { CoinPack, Order, ServerShop, ShopItem } from '../records';

export function packFixture(overrides: Partial<CoinPack> = {}): CoinPack {
  return {
    id: 'pack-1',
    name: 'Pack Classique',
    coins: 1000,
    bonusCoins: 250,
    priceCents: 999,
    currency: 'EUR',
    badge: null,
    imageUrl: null,
    isFeatured: false,
    ...overrides,
  };
}

export function orderFixture(overrides: Partial<Order> = {}): Order {
  return {
    id: 'ord_12-ab',
    number: 'KS-000123',
    status: 'PENDING',
    packName: 'Pack Classique',
    coins: 1250,
    imageUrl: null,
    totalCents: 999,
    currency: 'EUR',
    checkoutUrl: 'http://localhost:3000/shop/pay/token',
    expiresAt: '2026-03-02T10:30:00.000Z',
    createdAt: '2026-03-02T10:00:00.000Z',
    paidAt: null,
    refundedAt: null,
    ...overrides,
  };
}

export function itemFixture(overrides: Partial<ShopItem> = {}): ShopItem {
  return {
    id: 'itm-1',
    slug: 'berline',
    name: 'Berline',
    summary: '',
    categoryId: 'cat-1',
    priceCoins: 4500,
    imageUrl: null,
    badge: null,
    stockLeft: null,
    perUserLimit: null,
    ...overrides,
  };
}

export function serverShopFixture(name: string, items: ShopItem[], categories = [{ id: 'cat-1', slug: 'vehicules', name: 'Véhicules' }]): ServerShop {
  return { server: { id: `srv-${name}`, name, slug: name.toLowerCase() }, categories, items };
}
