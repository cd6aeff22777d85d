import { Coins } from 'lucide-react';
import { useTranslation } from 'react-i18next';
import { EmptyState } from '../shell/elements/EmptyState';
import { QueryErrorState } from '../shell/elements/QueryErrorState';
import { Skeleton } from '../shell/elements/Skeleton';
import { PageHeader } from '../shell/layout/PageHeader';
import { FeaturedPackBannerView } from './FeaturedPackBanner';
import { InGameShops } from './InGameShops';
import { PackCard } from './PackCard';
import { useShopOverview } from './shopApi';
import { ShopTabs } from './ShopTabs';

export function ShopPage() {
  const { t } = useTranslation();
  const overview = useShopOverview();
  const featured = overview.data?.packs.find((pack) => pack.isFeatured);
  return (
    <>
      <PageHeader title={t('nav.shop')}>
        <ShopTabs />
      </PageHeader>
      <div className="min-h-0 flex-1 space-y-10 overflow-y-auto px-8 pt-6 pb-10">
        {overview.isPending ? <Skeleton className="h-[320px] rounded-2xl" /> : null}
        {featured ? <FeaturedPackBannerView pack={featured} /> : null}
        {overview.isError ? <QueryErrorState query={overview} /> : null}
        {overview.data ? (
          <>
            <section className="space-y-4">
              <div>
                <h2 className="font-display text-lg font-semibold text-ink">{t('shop.packs')}</h2>
                <p className="mt-1 max-w-3xl text-sm text-ink-muted">{t('shop.packsIntro')}</p>
              </div>
              {overview.data.packs.length === 0 ? (
                <EmptyState icon={Coins} title={t('shop.noPacks')} />
              ) : (
                <div className="grid grid-cols-[repeat(auto-fill,minmax(210px,1fr))] gap-4">
                  {overview.data.packs.map((pack, index) => (
                    <PackCard key={pack.id} pack={pack} index={index} />
                  ))}
                </div>
              )}
            </section>
            {overview.data.servers.length > 0 ? <InGameShops shops={overview.data.servers} /> : null}
          </>
        ) : null}
      </div>
    </>
  );
}
