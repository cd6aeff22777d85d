import { enterFrom, settleEase } from '../shell/motion/motion';
import { useTranslation } from 'react-i18next';
import { formatMoney, formatNumber } from '../i18n/formats';
import { SeededArt } from '../shell/elements/SeededArt';
import { CoinAmount, CoinIcon } from './CoinAmount';
import { PackBadges } from './PackBadges';
import { openPurchase } from './purchaseDialog';
import { packFigures, type CoinPack } from './records';

/** Entrance delay of the n-th card: one after the other, the ninth and later together. */
export const entranceDelay = (index: number) => 0.04 * Math.min(index, 8);

export function PackArt({ pack, className = '' }: { pack: CoinPack; className?: string }) {
  if (pack.imageUrl) return <img src={pack.imageUrl} alt="" className={`object-cover ${className}`} />;
  return (
    <div className={`relative ${className}`}>
      <div className="absolute inset-0">
        <SeededArt seed={`pack-${pack.coins}`} className="size-full" />
      </div>
      {/* Low in the picture, clear of the badges above it. */}
      <div className="absolute inset-x-0 bottom-[12%] flex justify-center">
        <CoinIcon className="size-12 drop-shadow-[0_6px_16px_rgba(0,0,0,0.45)]" />
      </div>
    </div>
  );
}

export function PackCard({ pack, index = 0, className = '' }: { pack: CoinPack; index?: number; className?: string }) {
  const { t } = useTranslation();
  const { total } = packFigures(pack);
  return (
    <article
      style={enterFrom({ y: 10, duration: 0.3, delay: entranceDelay(index), ease: settleEase })}
      className={`enter flex flex-col overflow-hidden rounded-2xl border bg-surface ${pack.isFeatured ? 'border-warning/70' : 'border-line'} ${className}`}
    >
      <div className="relative aspect-video">
        <PackArt pack={pack} className="absolute inset-0 size-full" />
        <PackBadges pack={pack} className="absolute top-2.5 left-2.5" />
      </div>
      <div className="flex flex-1 flex-col gap-1 p-4">
        <h3 className="truncate font-display text-[15px] font-semibold text-ink">{pack.name}</h3>
        <CoinAmount value={total} className="font-display text-xl font-bold text-ink" iconClassName="size-5" />
        {pack.bonusCoins > 0 ? (
          <p className="text-xs text-warning">{t('shop.bonusDetail', { base: formatNumber(pack.coins), bonus: formatNumber(pack.bonusCoins) })}</p>
        ) : null}
        <button
          type="button"
          onClick={() => openPurchase(pack)}
          className="mt-3 w-full rounded-xl bg-accent px-4 py-2.5 text-sm font-semibold text-white transition-colors hover:bg-accent-strong"
        >
          {formatMoney(pack.priceCents, pack.currency)}
        </button>
      </div>
    </article>
  );
}
