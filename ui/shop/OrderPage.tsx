import { useQueryClient } from '@tanstack/react-query';
import { ArrowLeft, Check, Loader2, ReceiptText, Undo2, X, type LucideIcon } from 'lucide-react';
import { useState } from 'react';
import { useTranslation } from 'react-i18next';
import { Link, useParams } from 'react-router-dom';
import { errorText, isNotFound } from '../api/apiError';
import { formatLongDay, formatMoney, formatShortDate } from '../i18n/formats';
import { EmptyState } from '../shell/elements/EmptyState';
import { QueryErrorState } from '../shell/elements/QueryErrorState';
import { Skeleton } from '../shell/elements/Skeleton';
import { PageHeader } from '../shell/layout/PageHeader';
import { openExternalUrl } from '../shell/openExternalUrl';
import { showToast } from '../shell/toasts/toastStore';
import { CoinAmount } from './CoinAmount';
import type { Order, OrderStatus } from './records';
import { cancelOrder, useOrder, useWallet } from './shopApi';
import { ShopTabs } from './ShopTabs';

interface StatusLook {
  icon: LucideIcon;
  tone: string;
  spin?: boolean;
  title: string;
  text: string;
}

const looks: Record<OrderStatus, StatusLook> = {
  PENDING: { icon: Loader2, tone: 'bg-warning/15 text-warning', spin: true, title: 'shop.order.pendingTitle', text: 'shop.order.pendingText' },
  PAID: { icon: Check, tone: 'bg-success/15 text-success', title: 'shop.order.paidTitle', text: 'shop.order.paidText' },
  FAILED: { icon: X, tone: 'bg-danger/15 text-danger', title: 'shop.order.failedTitle', text: 'shop.order.failedText' },
  CANCELLED: { icon: X, tone: 'bg-white/[0.06] text-ink-muted', title: 'shop.order.cancelledTitle', text: 'shop.order.cancelledText' },
  REFUNDED: { icon: Undo2, tone: 'bg-white/[0.06] text-ink-muted', title: 'shop.order.refundedTitle', text: 'shop.order.refundedText' },
};

const primaryButton = 'rounded-xl bg-accent px-5 py-2.5 text-sm font-semibold text-white transition-colors hover:bg-accent-strong';

function PendingActions({ order }: { order: Order }) {
  const { t } = useTranslation();
  const queryClient = useQueryClient();
  const [cancelling, setCancelling] = useState(false);
  const fail = (error: unknown) => showToast({ tone: 'error', title: errorText(error, t) });
  const cancel = async () => {
    setCancelling(true);
    try {
      await cancelOrder(queryClient, order.id);
    } catch (error) {
      fail(error);
    } finally {
      setCancelling(false);
    }
  };
  return (
    <div className="flex gap-2">
      {order.checkoutUrl !== null ? (
        <button type="button" className={primaryButton} onClick={() => void openExternalUrl(order.checkoutUrl ?? '').catch(fail)}>
          {t('shop.order.resume')}
        </button>
      ) : null}
      <button
        type="button"
        disabled={cancelling}
        onClick={() => void cancel()}
        className="rounded-xl px-4 py-2.5 text-sm font-medium text-ink-muted transition-colors hover:bg-white/[0.05] hover:text-ink disabled:opacity-45"
      >
        {t('shop.order.cancel')}
      </button>
    </div>
  );
}

/** How long after the payment the page still reads as the purchase just made. */
const JUST_PAID_MS = 15 * 60_000;

/** Paid a moment ago: the wallet's balance is still the balance this order left. */
export function paidJustNow(order: Pick<Order, 'status' | 'paidAt'>, now = Date.now()): boolean {
  return order.status === 'PAID' && order.paidAt !== null && now - Date.parse(order.paidAt) < JUST_PAID_MS;
}

function OrderCard({ order }: { order: Order }) {
  const { t } = useTranslation();
  const wallet = useWallet();
  const look = looks[order.status];
  // An order read long after it was paid says when it was credited; the wallet's balance today is not this order's.
  const fresh = paidJustNow(order);
  const title = order.status === 'PAID' && !fresh && order.paidAt ? t('shop.order.paidOn', { date: formatShortDate(order.paidAt) }) : t(look.title);
  const Icon = look.icon;
  const dates: [string, string | null][] = [
    ['shop.order.createdAt', order.createdAt],
    ['shop.order.paidAt', order.paidAt],
    ['shop.order.refundedAt', order.refundedAt],
  ];
  return (
    <div className="space-y-3">
      <article data-status={order.status} className="space-y-6 rounded-2xl border border-line bg-surface p-7">
        <div className="flex items-start gap-4">
          <span className={`flex size-12 shrink-0 items-center justify-center rounded-2xl ${look.tone}`}>
            <Icon aria-hidden className={`size-6 ${look.spin ? 'motion-safe:animate-spin' : ''}`} />
          </span>
          <div>
            <h2 className="font-display text-xl font-semibold text-ink">{title}</h2>
            {order.status === 'PAID' && !fresh ? null : <p className="mt-1 text-sm text-ink-muted">{t(look.text)}</p>}
          </div>
        </div>
        <div className="flex items-end justify-between gap-6 rounded-xl bg-white/[0.03] px-5 py-4">
          <div>
            <p className="text-sm text-ink-muted">{order.packName}</p>
            <CoinAmount value={order.coins} signed={order.status === 'PAID'} className="font-display text-2xl font-bold text-ink" iconClassName="size-6" />
          </div>
          <div className="text-right">
            <p className="text-sm text-ink-muted">{t('shop.order.number', { number: order.number })}</p>
            <p className="font-display text-xl font-semibold text-ink">{formatMoney(order.totalCents, order.currency)}</p>
          </div>
        </div>
        {fresh && wallet.data ? (
          <p className="flex items-center gap-2 text-sm text-ink-muted">
            {t('shop.order.newBalance')}
            <CoinAmount value={wallet.data.balance} className={`font-semibold ${wallet.data.balance < 0 ? 'text-danger' : 'text-ink'}`} />
          </p>
        ) : null}
        {order.status === 'PENDING' ? <PendingActions order={order} /> : null}
        {order.status === 'PAID' ? (
          <Link to="/shop" className={`inline-block ${primaryButton}`}>
            {t('shop.order.backToShop')}
          </Link>
        ) : null}
      </article>
      <dl className="flex flex-wrap gap-x-6 gap-y-1 px-1 text-xs text-ink-faint">
        {dates.map(([label, at]) =>
          at === null ? null : (
            <div key={label} className="flex gap-1.5">
              <dt>{t(label)}</dt>
              <dd className="text-ink-muted">{formatLongDay(at)}</dd>
            </div>
          ),
        )}
      </dl>
    </div>
  );
}

export function OrderPage() {
  const { t } = useTranslation();
  const { id = '' } = useParams();
  const order = useOrder(id);
  return (
    <>
      <PageHeader title={t('nav.shop')}>
        <ShopTabs />
      </PageHeader>
      <div className="min-h-0 flex-1 overflow-y-auto px-8 pt-6 pb-10">
        <div className="mx-auto max-w-[720px] space-y-5">
          <Link to="/shop/history" className="inline-flex items-center gap-1.5 text-sm text-ink-muted transition-colors hover:text-ink">
            <ArrowLeft aria-hidden className="size-4" />
            {t('shop.order.back')}
          </Link>
          {order.isPending ? <Skeleton className="h-[300px] rounded-2xl" /> : null}
          {order.isError && !order.data ? (
            isNotFound(order.error) ? <EmptyState icon={ReceiptText} title={t('shop.order.notFound')} /> : <QueryErrorState query={order} icon={ReceiptText} />
          ) : null}
          {order.data ? <OrderCard order={order.data} /> : null}
        </div>
      </div>
    </>
  );
}
