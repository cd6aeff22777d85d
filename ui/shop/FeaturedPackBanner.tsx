import { useTranslation } from 'react-i18next';
import { formatMoney } from '../i18n/formats';
import { SeededArt } from '../shell/elements/SeededArt';
import { Skeleton } from '../shell/elements/Skeleton';
import { CoinAmount, CoinIcon } from './CoinAmount';
import { PackBadges } from './PackBadges';
import { openPurchase } from './purchaseDialog';
import { packFigures, type CoinPack } from './records';
import { useFeaturedPack } from './shopApi';

const ringScales = [1, 0.72, 0.46];

/** Drawn when the pack has no image: its seeded art, three golden rings and a large coin. */
function Ornament({ pack }: { pack: CoinPack }) {
  return (
    <div aria-hidden className="absolute inset-0">
      <div className="absolute inset-0">
        <SeededArt seed={`pack-${pack.coins}`} className="size-full" />
      </div>
      <div className="absolute top-1/2 right-[8%] size-[260px] -translate-y-1/2">
        {ringScales.map((scale) => (
          <div key={scale} className="absolute inset-0 rounded-full border-2 border-warning/45" style={{ transform: `scale(${scale})` }} />
        ))}
        <div className="absolute inset-0 flex items-center justify-center">
          <CoinIcon className="size-24 drop-shadow-[0_10px_30px_rgba(245,183,72,0.45)]" />
        </div>
      </div>
    </div>
  );
}

/** A wide banner selling one pack; its button opens the purchase dialog. */
export function FeaturedPackBannerView({ pack }: { pack: CoinPack }) {
  const { t } = useTranslation();
  const { total } = packFigures(pack);
  return (
    <section aria-label={pack.name} className="relative h-[320px] overflow-hidden rounded-2xl border border-line bg-surface">
      {pack.imageUrl ? <img src={pack.imageUrl} alt="" className="absolute inset-0 size-full object-cover" /> : <Ornament pack={pack} />}
      <div aria-hidden className="absolute inset-0 bg-gradient-to-r from-black/80 via-black/45 to-transparent" />
      <div className="relative flex h-full max-w-[58%] flex-col justify-center gap-3 px-10">
        <PackBadges pack={pack} />
        <h2 className="font-display text-4xl font-extrabold tracking-tight text-white uppercase italic">{pack.name}</h2>
        <CoinAmount value={total} className="font-display text-2xl font-bold text-warning" iconClassName="size-6" />
        <p className="text-sm text-white/75">{t('home.packPitch')}</p>
        <div className="mt-1 flex items-center gap-4">
          <button
            type="button"
            onClick={() => openPurchase(pack)}
            className="rounded-xl bg-warning px-6 py-2.5 text-sm font-bold text-black/85 transition hover:brightness-110"
          >
            {t('home.buy')}
          </button>
          <span className="font-display text-lg font-semibold text-white">{formatMoney(pack.priceCents, pack.currency)}</span>
        </div>
      </div>
    </section>
  );
}

/** The featured pack for the home pages: a placeholder of the same height while loading, nothing when none is featured. */
export function FeaturedPackBanner() {
  const featured = useFeaturedPack();
  if (featured.isPending) return <Skeleton className="h-[320px] rounded-2xl" />;
  return featured.data ? <FeaturedPackBannerView pack={featured.data} /> : null;
}
