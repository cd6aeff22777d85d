import { useState } from 'react';
import { useTranslation } from 'react-i18next';
import { SeededArt } from '../shell/elements/SeededArt';
import { ServerLogo } from '../shell/elements/ServerLogo';
import { CoinAmount } from './CoinAmount';
import { Badge } from './PackBadges';
import type { ServerShop, ShopItem } from './records';

const lowStock = 20;

/** Sold out when a stock is given and none is left; a low stock is shown from 20 down. */
export function stockState(item: Pick<ShopItem, 'stockLeft'>): 'soldOut' | 'low' | null {
  if (item.stockLeft === null) return null;
  if (item.stockLeft <= 0) return 'soldOut';
  return item.stockLeft <= lowStock ? 'low' : null;
}

function ItemCard({ item }: { item: ShopItem }) {
  const { t } = useTranslation();
  const stock = stockState(item);
  const soldOut = stock === 'soldOut';
  return (
    <article className="flex flex-col overflow-hidden rounded-2xl border border-line bg-surface">
      <div className={`relative aspect-[16/10] ${soldOut ? 'opacity-45 grayscale' : ''}`}>
        {item.imageUrl ? (
          <img src={item.imageUrl} alt="" className="absolute inset-0 size-full object-cover" />
        ) : (
          <div className="absolute inset-0">
            <SeededArt seed={item.slug} label={item.name} className="size-full" labelClassName="px-4 text-center text-base" />
          </div>
        )}
      </div>
      <div className="flex flex-1 flex-col gap-1.5 p-4">
        {soldOut || stock === 'low' || item.badge !== null ? (
          <div className="flex flex-wrap gap-1.5">
            {soldOut ? <span className="rounded-md bg-white/10 px-2 py-0.5 text-[11px] font-bold text-ink-muted uppercase">{t('shop.soldOut')}</span> : null}
            {stock === 'low' ? (
              <span className="rounded-md bg-warning/15 px-2 py-0.5 text-[11px] font-semibold text-warning">
                {t('shop.stockLeft', { count: item.stockLeft ?? 0 })}
              </span>
            ) : null}
            {item.badge !== null ? <Badge tone="accent">{item.badge}</Badge> : null}
          </div>
        ) : null}
        <div className="flex items-baseline justify-between gap-3">
          <h4 className="min-w-0 truncate font-semibold text-ink">{item.name}</h4>
          <CoinAmount value={item.priceCoins} className="shrink-0 text-sm font-semibold text-ink" />
        </div>
        {item.summary !== '' ? <p className="line-clamp-2 text-[13px] leading-snug text-ink-muted">{item.summary}</p> : null}
        {item.perUserLimit !== null ? <p className="mt-auto pt-1 text-xs text-ink-faint">{t('shop.limit', { count: item.perUserLimit })}</p> : null}
      </div>
    </article>
  );
}

const chip = (active: boolean) =>
  `rounded-full border px-3 py-1 text-[13px] font-medium transition-colors ${
    active ? 'border-accent bg-accent/15 text-ink' : 'border-line text-ink-muted hover:bg-white/[0.05] hover:text-ink'
  }`;

/** A look at each server's in-game shop; nothing is bought here. */
export function InGameShops({ shops }: { shops: ServerShop[] }) {
  const { t } = useTranslation();
  const [serverId, setServerId] = useState(shops[0]?.server.id);
  const [categoryId, setCategoryId] = useState<string | null>(null);
  const selected = shops.find((shop) => shop.server.id === serverId) ?? shops[0];
  if (!selected) return null;
  const items = categoryId === null ? selected.items : selected.items.filter((item) => item.categoryId === categoryId);
  return (
    <section className="space-y-4">
      <div>
        <h2 className="font-display text-lg font-semibold text-ink">{t('shop.inGame.title')}</h2>
        <p className="mt-1 text-sm text-ink-muted">{t('shop.inGame.intro')}</p>
      </div>
      <div className="flex flex-wrap gap-2">
        {shops.map(({ server }) => (
          <button
            key={server.id}
            type="button"
            aria-pressed={server.id === selected.server.id}
            onClick={() => {
              setServerId(server.id);
              setCategoryId(null);
            }}
            className={`flex items-center gap-2 rounded-xl border py-1.5 pr-3.5 pl-1.5 text-sm font-medium transition-colors ${
              server.id === selected.server.id ? 'border-accent bg-accent/10 text-ink' : 'border-line text-ink-muted hover:bg-white/[0.05] hover:text-ink'
            }`}
          >
            <ServerLogo name={server.name} image={null} size={26} />
            {server.name}
          </button>
        ))}
      </div>
      {selected.categories.length > 1 ? (
        <div className="flex flex-wrap gap-2" role="group" aria-label={t('shop.inGame.title')}>
          <button type="button" aria-pressed={categoryId === null} onClick={() => setCategoryId(null)} className={chip(categoryId === null)}>
            {t('shop.allCategories')}
          </button>
          {selected.categories.map((category) => (
            <button
              key={category.id}
              type="button"
              aria-pressed={categoryId === category.id}
              onClick={() => setCategoryId(category.id)}
              className={chip(categoryId === category.id)}
            >
              {category.name}
            </button>
          ))}
        </div>
      ) : null}
      <div className="grid grid-cols-[repeat(auto-fill,minmax(230px,1fr))] gap-4">
        {items.map((item) => (
          <ItemCard key={item.id} item={item} />
        ))}
      </div>
    </section>
  );
}
