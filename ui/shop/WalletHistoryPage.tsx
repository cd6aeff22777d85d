import { ChevronDown, Loader2, Package, Scale, ShoppingCart, Undo2, Wallet as WalletIcon, type LucideIcon } from 'lucide-react';
import { useTranslation } from 'react-i18next';
import { Link } from 'react-router-dom';
import { formatLongDay, formatNumber } from '../i18n/formats';
import { EmptyState } from '../shell/elements/EmptyState';
import { QueryErrorState } from '../shell/elements/QueryErrorState';
import { Skeleton } from '../shell/elements/Skeleton';
import { PageHeader } from '../shell/layout/PageHeader';
import { CoinAmount } from './CoinAmount';
import type { WalletTransaction } from './records';
import { useWallet, useWalletHistory } from './shopApi';
import { ShopTabs } from './ShopTabs';

const typeIcons: Record<WalletTransaction['type'], LucideIcon> = {
  PACK_PURCHASE: Package,
  SPEND: ShoppingCart,
  SPEND_REFUND: Undo2,
  PACK_REFUND: Undo2,
  ADJUSTMENT: Scale,
};

function BalanceCard() {
  const { t } = useTranslation();
  const wallet = useWallet();
  const negative = (wallet.data?.balance ?? 0) < 0;
  return (
    <section className="flex items-center justify-between gap-6 rounded-2xl border border-line bg-surface px-7 py-6">
      <div className="min-w-0 space-y-1">
        <p className="text-sm text-ink-muted">{t('shop.history.balance')}</p>
        {wallet.data ? (
          <CoinAmount
            value={wallet.data.balance}
            className={`font-display text-4xl font-bold ${negative ? 'text-danger' : 'text-ink'}`}
            iconClassName="size-8"
          />
        ) : (
          <Skeleton className="h-10 w-44" />
        )}
        {negative ? <p className="max-w-xl pt-1 text-sm text-danger">{t('shop.history.negative')}</p> : null}
      </div>
      <Link to="/shop" className="shrink-0 rounded-xl bg-accent px-5 py-2.5 text-sm font-semibold text-white transition-colors hover:bg-accent-strong">
        {t('shop.history.topUp')}
      </Link>
    </section>
  );
}

function TransactionRow({ transaction }: { transaction: WalletTransaction }) {
  const { t } = useTranslation();
  const Icon = typeIcons[transaction.type];
  const details = [t(`shop.history.types.${transaction.type}`), transaction.server?.name, formatLongDay(transaction.createdAt)].filter(Boolean).join(' · ');
  const content = (
    <>
      <span className="flex size-10 shrink-0 items-center justify-center rounded-xl bg-white/[0.05] text-ink-muted">
        <Icon aria-hidden className="size-5" />
      </span>
      <div className="min-w-0 flex-1">
        <p className="truncate font-medium text-ink">{transaction.label}</p>
        <p className="truncate text-xs text-ink-faint">{details}</p>
      </div>
      <div className="shrink-0 text-right">
        <CoinAmount value={transaction.amount} signed className={`font-semibold ${transaction.amount > 0 ? 'text-success' : 'text-ink'}`} />
        <p className="text-xs text-ink-faint">{t('shop.history.after', { balance: formatNumber(transaction.balanceAfter) })}</p>
      </div>
    </>
  );
  const row = 'flex items-center gap-4 px-5 py-3.5';
  return (
    <li className="border-b border-line last:border-b-0">
      {transaction.orderId !== null ? (
        <Link to={`/shop/orders/${encodeURIComponent(transaction.orderId)}`} className={`${row} transition-colors hover:bg-white/[0.03]`}>
          {content}
        </Link>
      ) : (
        <div className={row}>{content}</div>
      )}
    </li>
  );
}

export function WalletHistoryPage() {
  const { t } = useTranslation();
  const history = useWalletHistory();
  const transactions = history.data?.pages.flatMap((page) => page.items) ?? [];
  return (
    <>
      <PageHeader title={t('nav.shop')}>
        <ShopTabs />
      </PageHeader>
      <div className="min-h-0 flex-1 overflow-y-auto px-8 pt-6 pb-10">
        <div className="mx-auto max-w-[860px] space-y-8">
          <BalanceCard />
          <section className="space-y-4">
            <h2 className="font-display text-lg font-semibold text-ink">{t('shop.history.title')}</h2>
            {history.isPending ? <Skeleton className="h-[260px] rounded-2xl" /> : null}
            {history.isError && !history.data ? <QueryErrorState query={history} /> : null}
            {history.data && transactions.length === 0 ? <EmptyState icon={WalletIcon} title={t('shop.history.empty')} /> : null}
            {transactions.length > 0 ? (
              <ul className="overflow-hidden rounded-2xl border border-line bg-surface">
                {transactions.map((transaction) => (
                  <TransactionRow key={transaction.id} transaction={transaction} />
                ))}
              </ul>
            ) : null}
            {history.hasNextPage ? (
              <div className="flex justify-center">
                <button
                  type="button"
                  disabled={history.isFetchingNextPage}
                  onClick={() => void history.fetchNextPage()}
                  className="flex items-center gap-2 rounded-xl border border-line px-5 py-2 text-sm font-medium text-ink-muted transition-colors hover:bg-white/[0.05] hover:text-ink"
                >
                  {history.isFetchingNextPage ? <Loader2 aria-hidden className="size-4 motion-safe:animate-spin" /> : <ChevronDown aria-hidden className="size-4" />}
                  {t('shop.history.more')}
                </button>
              </div>
            ) : null}
          </section>
        </div>
      </div>
    </>
  );
}
