import { ChevronRight } from 'lucide-react';
import { useTranslation } from 'react-i18next';
import { Link } from 'react-router-dom';
import { Skeleton } from '../shell/elements/Skeleton';
import { PackCard } from './PackCard';
import { useShopOverview } from './shopApi';
import { useSidewaysWheel } from '../shell/elements/sidewaysWheel';

/** The packs section of the home pages: hidden once loaded when there are no packs (or they could not be read). */
export function PackRow() {
  const { t } = useTranslation();
  const overview = useShopOverview();
  const packs = overview.data?.packs ?? [];
  const strip = useSidewaysWheel<HTMLDivElement>();
  if (!overview.isPending && packs.length === 0) return null;
  return (
    <section className="space-y-3">
      <div className="flex items-center justify-between">
        <h2 className="font-display text-lg font-semibold text-ink">{t('home.packs')}</h2>
        <Link to="/shop" className="flex items-center gap-1 text-sm font-medium text-ink-muted transition-colors hover:text-ink">
          {t('home.seeAll')}
          <ChevronRight aria-hidden className="size-4" />
        </Link>
      </div>
      <div ref={strip} className="-mx-1 flex gap-4 overflow-x-auto px-1 pb-2">
        {overview.isPending
          ? [0, 1, 2, 3].map((index) => <Skeleton key={index} className="h-[290px] w-[230px] shrink-0 rounded-2xl" />)
          : packs.map((pack, index) => <PackCard key={pack.id} pack={pack} index={index} className="w-[230px] shrink-0" />)}
      </div>
    </section>
  );
}
