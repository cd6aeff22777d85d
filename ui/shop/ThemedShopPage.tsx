import { enterFrom, settleEase } from '../shell/motion/motion';
import { useTranslation } from 'react-i18next';
import { Link } from 'react-router-dom';
import { formatMoney, formatNumber } from '../i18n/formats';
import { QueryErrorState } from '../shell/elements/QueryErrorState';
import { useActiveTheme } from '../shell/theme/ActiveTheme';
import { ClearOfRail } from '../shell/theme/themeRegistry';
import { dragRegion } from '../shell/window/windowControls';
import { CoinAmount } from './CoinAmount';
import { PackBadges } from './PackBadges';
import { entranceDelay } from './PackCard';
import { openPurchase } from './purchaseDialog';
import { packFigures, type CoinPack, type ServerShop } from './records';
import { useShopOverview } from './shopApi';

/** The skin's pack artwork when a featured pack has no image: a stack of coins. */
function CoinStackArt({ className = '' }: { className?: string }) {
  const layers = [0, 1, 2, 3, 4];
  return (
    <svg viewBox="0 0 160 150" aria-hidden className={className}>
      {layers.map((layer) => (
        <g key={layer} transform={`translate(0 ${104 - layer * 16})`}>
          <ellipse cx="80" cy="14" rx="62" ry="20" fill="#8a4a12" />
          <rect x="18" y="0" width="124" height="14" fill="#c98624" />
          <ellipse cx="80" cy="0" rx="62" ry="20" fill="#f5b748" stroke="#b9791c" strokeWidth="2" />
        </g>
      ))}
      <ellipse cx="80" cy="40" rx="36" ry="11" fill="none" stroke="#fff3c4" strokeOpacity=".55" strokeWidth="2" />
    </svg>
  );
}

function PackTile({ pack, index }: { pack: CoinPack; index: number }) {
  const { t } = useTranslation();
  const { total } = packFigures(pack);
  const featured = pack.isFeatured;
  return (
    <button
      type="button"
      onClick={() => openPurchase(pack)}
      style={enterFrom({ y: 14, duration: 0.35, delay: entranceDelay(index), ease: settleEase })}
      className={`enter group relative aspect-[279/200] overflow-hidden rounded-2xl border text-left motion-safe:transition-shadow ${
        featured
          ? 'border-accent/60 bg-gradient-to-br from-[#e03a3e] via-[#9d1d24] to-[#3a0b0f] hover:shadow-[0_0_42px_rgba(224,58,62,0.55)]'
          : 'border-white/10 bg-[#140d0e] hover:border-white/25'
      }`}
    >
      {!featured && pack.imageUrl ? <img src={pack.imageUrl} alt="" className="absolute inset-0 size-full object-cover opacity-20" /> : null}
      {featured ? (
        <div className="absolute right-[-4%] bottom-[-8%] w-[42%] origin-bottom-right motion-safe:transition-transform motion-safe:duration-500 motion-safe:group-hover:-rotate-6 motion-safe:group-hover:scale-105">
          {pack.imageUrl ? <img src={pack.imageUrl} alt="" className="w-full" /> : <CoinStackArt className="w-full drop-shadow-[0_12px_24px_rgba(0,0,0,0.5)]" />}
        </div>
      ) : null}
      <div className={`relative flex h-full flex-col p-6 ${featured ? 'pr-[40%]' : ''}`}>
        <PackBadges pack={pack} />
        <h3 className="mt-auto font-display text-2xl font-extrabold tracking-tight text-white uppercase italic">{pack.name}</h3>
        <p className="text-sm font-semibold text-white/80">{t('bc.shop.coins', { amount: formatNumber(total) })}</p>
        <p className="mt-3 inline-flex w-fit rounded-lg bg-black/35 px-3 py-1.5 font-display text-base font-bold text-white">
          {formatMoney(pack.priceCents, pack.currency)}
        </p>
      </div>
    </button>
  );
}

function ActiveServerItems({ shop }: { shop: ServerShop }) {
  const { t } = useTranslation();
  return (
    <section className="space-y-4">
      <div>
        <h2 className="font-display text-2xl font-bold text-white">{t('shop.inGame.title')}</h2>
        <p className="mt-1 text-sm text-white/60">{t('shop.inGame.intro')}</p>
      </div>
      <div className="grid grid-cols-3 gap-4 xl:grid-cols-4">
        {shop.items.map((item) => (
          <article key={item.id} className="overflow-hidden rounded-xl border border-white/10 bg-[#140d0e]">
            {item.imageUrl ? <img src={item.imageUrl} alt="" className="aspect-[16/10] w-full object-cover" /> : null}
            <div className="space-y-1 p-4">
              <h3 className="truncate font-semibold text-white">{item.name}</h3>
              <CoinAmount value={item.priceCoins} className="text-sm text-white/75" />
            </div>
          </article>
        ))}
      </div>
    </section>
  );
}

/** The skin's shop: packs as large tiles, then the active server's in-game items. */
export function ThemedShopPage() {
  const { t } = useTranslation();
  const { activeServer } = useActiveTheme();
  const overview = useShopOverview();
  const serverShop = overview.data?.servers.find((shop) => shop.server.id === activeServer?.id && shop.items.length > 0);
  return (
    <ClearOfRail>
      {/* The title stays in the band under the header's chips; only the tiles scroll, clear of them. */}
      <header {...dragRegion} className="flex h-[110px] shrink-0 items-end gap-4 pr-[224px] pb-4 pl-12">
        <h1 className="font-display text-4xl font-extrabold tracking-tight text-white uppercase">{t('nav.shop')}</h1>
        <Link to="/shop/history" className="rounded-full border border-white/15 px-3.5 py-1 text-sm font-medium text-white/80 transition hover:border-accent hover:text-white">
          {t('shop.nav.history')}
        </Link>
      </header>
      <div className="min-h-0 flex-1 overflow-y-auto px-12 pt-4 pb-14">
        <div className="space-y-10">
          {overview.isPending ? (
            <div className="grid grid-cols-2 gap-5 xl:grid-cols-3">
              {[0, 1, 2, 3, 4, 5].map((index) => (
                <div key={index} aria-hidden className="aspect-[279/200] rounded-2xl bg-white/[0.05] motion-safe:animate-pulse" />
              ))}
            </div>
          ) : null}
          {overview.isError ? <QueryErrorState query={overview} /> : null}
          {overview.data?.packs.length === 0 ? <p className="text-white/70">{t('shop.noPacks')}</p> : null}
          {overview.data && overview.data.packs.length > 0 ? (
            <div className="grid grid-cols-2 gap-5 xl:grid-cols-3">
              {overview.data.packs.map((pack, index) => (
                <PackTile key={pack.id} pack={pack} index={index} />
              ))}
            </div>
          ) : null}
          {serverShop ? <ActiveServerItems shop={serverShop} /> : null}
        </div>
      </div>
    </ClearOfRail>
  );
}
