import { Plus } from 'lucide-react';
import { useTranslation } from 'react-i18next';
import { Link } from 'react-router-dom';
import { formatNumber } from '../i18n/formats';
import { Tooltip } from '../shell/elements/Tooltip';
import { useOwnsChrome } from '../shell/theme/ActiveTheme';
import { CoinIcon } from './CoinAmount';
import { useWallet } from './shopApi';

/** The balance in the page header (and the themed top-right cluster), linking to the shop; shown once loaded. */
export function WalletChip() {
  const { t } = useTranslation();
  const themed = useOwnsChrome();
  const wallet = useWallet();
  if (!wallet.data) return null;
  const { balance } = wallet.data;
  const formatted = formatNumber(balance);
  return (
    <Tooltip label={t('shop.wallet.topUp')} side="bottom">
      <Link
        to="/shop"
        aria-label={t('shop.wallet.label', { balance: formatted })}
        className={
          themed
            ? 'flex h-10 items-center gap-2 rounded-full border border-white/10 bg-black/45 pr-1.5 pl-3 text-sm font-semibold backdrop-blur transition hover:border-accent/60'
            : 'flex h-8 items-center gap-1.5 rounded-lg border border-line pr-1 pl-2 text-[13px] font-semibold transition-colors hover:bg-white/[0.05]'
        }
      >
        <CoinIcon className={themed ? 'size-5' : 'size-4'} />
        <span className={`tabular-nums ${balance < 0 ? 'text-danger' : 'text-ink'}`}>{formatted}</span>
        <span className={`flex items-center justify-center rounded-full bg-accent text-white ${themed ? 'size-7' : 'size-5.5'}`}>
          <Plus aria-hidden strokeWidth={3} className={themed ? 'size-4' : 'size-3.5'} />
        </span>
      </Link>
    </Tooltip>
  );
}
