import type { CoinPack, ServerRef, ServerShop, ShopItem, WalletTransaction } from '@kestrova/contracts';
import { offsetIso } from './time.ts';
import { USER_IDS } from './users.ts';

const pack = (id: string, name: string, coins: number, bonusCoins: number, priceCents: number, extra: Partial<CoinPack> = {}): CoinPack => ({
  id,
  name,
  coins,
  bonusCoins,
  priceCents,
  currency: 'EUR',
  badge: null,
  imageUrl: null,
  isFeatured: false,
  ...extra,
});

/** In display order. */
export function seedCoinPacks(): CoinPack[] {
  return [
    pack('pack-decouverte', 'Pack Découverte', 500, 0, 499),
    pack('pack-classique', 'Pack Classique', 1000, 250, 999),
    pack('pack-premium', 'Pack Premium', 2500, 750, 2199, { badge: 'Populaire', isFeatured: true }),
    pack('pack-elite', 'Pack Élite', 5000, 1750, 3999, { badge: 'Meilleure offre' }),
    pack('pack-legende', 'Pack Légende', 10_000, 4000, 7499),
    pack('pack-fondateur', 'Pack Fondateur', 25_000, 10_000, 17_999, { badge: 'Édition limitée' }),
  ];
}

const item = (id: string, categoryId: string, name: string, priceCoins: number, extra: Partial<ShopItem> = {}): ShopItem => ({
  id,
  slug: id.replace(/^itm-/, ''),
  name,
  summary: '',
  categoryId,
  priceCoins,
  imageUrl: null,
  badge: null,
  stockLeft: null,
  perUserLimit: null,
  ...extra,
});

const ORIGIN: ServerRef = { id: 'srv-origin', name: 'Origin RP', slug: 'origin' };
const HORIZON: ServerRef = { id: 'srv-horizon', name: 'Horizon', slug: 'horizon' };

/** The in-game shops the launcher previews: stock, limits and categories of every kind. */
export function seedServerShops(): ServerShop[] {
  return [
    {
      server: ORIGIN,
      categories: [
        { id: 'cat-vehicules', slug: 'vehicules', name: 'Véhicules' },
        { id: 'cat-tenues', slug: 'tenues', name: 'Tenues' },
        { id: 'cat-immobilier', slug: 'immobilier', name: 'Immobilier' },
      ],
      items: [
        item('itm-berline-sport', 'cat-vehicules', 'Berline sport', 4500, {
          summary: 'Six cylindres, intérieur cuir et jantes chromées. Livrée au garage du centre-ville.',
          badge: 'Nouveau',
          stockLeft: 12,
        }),
        item('itm-moto-125', 'cat-vehicules', 'Moto 125', 1200, { summary: 'Légère et maniable, idéale pour traverser la ville aux heures de pointe.' }),
        item('itm-taxi', 'cat-vehicules', 'Licence de taxi', 8000, { summary: 'Une voiture jaune et le droit de prendre des clients.', stockLeft: 0 }),
        item('itm-utilitaire', 'cat-vehicules', 'Utilitaire de livraison', 3200, { stockLeft: 21 }),
        item('itm-costume', 'cat-tenues', 'Costume trois pièces', 900, { summary: 'Coupe ajustée, pochette assortie.', perUserLimit: 1 }),
        item('itm-blouson', 'cat-tenues', 'Blouson de cuir', 650, { stockLeft: 20 }),
        item('itm-appartement', 'cat-immobilier', 'Appartement quai des brumes', 25_000, {
          summary: "Deux pièces avec vue sur le port, meublé, avec une place de parking privée et une cave au sous-sol de l'immeuble.",
          badge: 'Rare',
          stockLeft: 3,
          perUserLimit: 1,
        }),
      ],
    },
    {
      server: HORIZON,
      categories: [{ id: 'cat-hz-cosmetiques', slug: 'cosmetiques', name: 'Cosmétiques' }],
      items: [
        item('itm-hz-tatouage', 'cat-hz-cosmetiques', 'Tatouage tribal', 300, { summary: 'Sur le bras gauche.' }),
        item('itm-hz-lunettes', 'cat-hz-cosmetiques', 'Lunettes aviateur', 150, { perUserLimit: 2 }),
      ],
    },
  ];
}

export type SeededMovement = Omit<WalletTransaction, 'id' | 'balanceAfter'>;

/** Oldest first; the balances follow from the amounts. */
export function seedWalletMovements(anchor: number): Map<string, SeededMovement[]> {
  const at = (days: number, hours = 0) => offsetIso(anchor, { days: -days, hours: -hours });
  const movement = (type: WalletTransaction['type'], amount: number, label: string, createdAt: string, server: ServerRef | null = null, orderId: string | null = null): SeededMovement => ({
    type,
    amount,
    label,
    server,
    orderId,
    createdAt,
  });
  const player: SeededMovement[] = [movement('PACK_PURCHASE', 3250, 'Pack Premium', at(60), null, 'ord_seed-lina-1')];
  // Enough small purchases to fill more than one page of history.
  const spends = ['Café au comptoir', 'Ticket de métro', 'Journal du jour', 'Plein d’essence', 'Bouquet de fleurs', 'Part de pizza'];
  for (let index = 0; index < 22; index += 1) {
    player.push(movement('SPEND', -(40 + (index % 5) * 15), spends[index % spends.length], at(58 - index * 2, index % 7), index % 3 === 0 ? HORIZON : ORIGIN));
  }
  player.push(movement('SPEND_REFUND', 55, 'Plein d’essence', at(12), ORIGIN));
  player.push(movement('ADJUSTMENT', 200, 'Geste commercial après la maintenance', at(8)));
  player.push(movement('SPEND', -900, 'Costume trois pièces', at(3, 4), ORIGIN));

  const officer: SeededMovement[] = [
    movement('PACK_PURCHASE', 1250, 'Pack Classique', at(20), null, 'ord_seed-hugo-1'),
    movement('SPEND', -1200, 'Moto 125', at(19), ORIGIN),
    movement('PACK_REFUND', -1250, 'Pack Classique', at(10), null, 'ord_seed-hugo-1'),
  ];
  return new Map([
    [USER_IDS.player, player],
    [USER_IDS.officer, officer],
  ]);
}
