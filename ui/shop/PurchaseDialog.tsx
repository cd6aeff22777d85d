import { Lock } from 'lucide-react';
import { useState } from 'react';
import { useTranslation } from 'react-i18next';
import { useNavigate } from 'react-router-dom';
import { errorText } from '../api/apiError';
import { formatMoney, formatNumber } from '../i18n/formats';
import { isDesktop } from '../shell/bridge';
import { DialogFrame } from '../shell/elements/Dialog';
import { openExternalUrl } from '../shell/openExternalUrl';
import { showToast } from '../shell/toasts/toastStore';
import { CoinAmount } from './CoinAmount';
import { purchaseDialog, usePurchaseDialog } from './purchaseDialog';
import { packFigures, type CoinPack } from './records';
import { requestCheckout, useWallet } from './shopApi';

interface PurchaseDialogProps {
  /** Inside the launcher the payment page comes back through a deep link; in a browser, to this page. */
  desktop?: boolean;
}

function PackSummary({ pack }: { pack: CoinPack }) {
  const { t } = useTranslation();
  const wallet = useWallet();
  const { total } = packFigures(pack);
  return (
    <div className="space-y-4">
      <div className="flex items-center justify-between gap-4 rounded-xl border border-line bg-surface px-5 py-4">
        <div>
          <CoinAmount value={total} className="font-display text-3xl font-bold text-ink" iconClassName="size-7" />
          {pack.bonusCoins > 0 ? (
            <p className="mt-1 text-xs text-warning">{t('shop.bonusDetail', { base: formatNumber(pack.coins), bonus: formatNumber(pack.bonusCoins) })}</p>
          ) : null}
        </div>
        <span className="font-display text-xl font-semibold text-ink">{formatMoney(pack.priceCents, pack.currency)}</span>
      </div>
      {wallet.data ? (
        <p className="text-sm text-ink-muted">
          {t('shop.dialog.after', { before: formatNumber(wallet.data.balance), after: formatNumber(wallet.data.balance + total) })}
        </p>
      ) : null}
    </div>
  );
}

/** The one purchase dialog: pack, waiver, then the payment page in the system browser. */
export function PurchaseDialog({ desktop = isDesktop }: PurchaseDialogProps) {
  const { t } = useTranslation();
  const navigate = useNavigate();
  const pack = usePurchaseDialog((state) => state.pack);
  const waiverTicked = usePurchaseDialog((state) => state.waiverTicked);
  const [paying, setPaying] = useState(false);

  const pay = async () => {
    const current = purchaseDialog.getState().pack;
    if (!current) return;
    setPaying(true);
    try {
      const session = await requestCheckout(current, desktop ? 'app' : 'web');
      await openExternalUrl(session.url, desktop);
      purchaseDialog.getState().close();
      void navigate(`/shop/orders/${encodeURIComponent(session.orderId)}`);
    } catch (error) {
      showToast({ tone: 'error', title: errorText(error, t) });
    } finally {
      setPaying(false);
    }
  };

  const price = pack ? formatMoney(pack.priceCents, pack.currency) : '';
  return (
    <DialogFrame
      open={pack !== null}
      onOpenChange={(open) => {
        if (!open) purchaseDialog.getState().close();
      }}
      title={t('shop.dialog.title')}
      description={pack?.name}
      footer={
        <button
          type="button"
          disabled={!waiverTicked || paying}
          onClick={() => void pay()}
          className="flex items-center gap-2 rounded-xl bg-accent px-5 py-2.5 text-sm font-semibold text-white transition-colors hover:bg-accent-strong disabled:cursor-not-allowed disabled:opacity-45"
        >
          <Lock aria-hidden className="size-4" />
          {paying ? t('shop.dialog.opening') : t('shop.dialog.pay', { price })}
        </button>
      }
    >
      {pack ? (
        <div className="space-y-4">
          <PackSummary pack={pack} />
          <label className="flex cursor-pointer items-start gap-3 rounded-xl border border-line px-4 py-3 text-sm leading-relaxed text-ink">
            <input
              type="checkbox"
              checked={waiverTicked}
              onChange={(event) => purchaseDialog.getState().setWaiverTicked(event.target.checked)}
              className="mt-1 size-4 shrink-0 accent-[var(--color-accent)]"
            />
            {t('shop.dialog.waiver')}
          </label>
          <p className="text-xs leading-relaxed text-ink-muted">{t('shop.dialog.browserInfo')}</p>
        </div>
      ) : null}
    </DialogFrame>
  );
}
