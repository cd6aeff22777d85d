import { formatNumber } from '../i18n/formats';

/** The KCoin mark: a golden disc. */
export function CoinIcon({ className = 'size-4' }: { className?: string }) {
  return (
    <svg viewBox="0 0 24 24" aria-hidden className={`shrink-0 ${className}`}>
      <circle cx="12" cy="12" r="10.5" fill="#f5b748" />
      <circle cx="12" cy="12" r="7.5" fill="none" stroke="#b9791c" strokeWidth="1.5" />
      <path d="M10 8v8M10 12l4-4M10 12l4 4" fill="none" stroke="#8a5410" strokeWidth="1.8" strokeLinecap="round" strokeLinejoin="round" />
    </svg>
  );
}

interface CoinAmountProps {
  value: number;
  /** Shows "+" before a positive value. */
  signed?: boolean;
  className?: string;
  iconClassName?: string;
}

/** A KCoins amount as shown everywhere: the coin, then the formatted (optionally signed) value. */
export function CoinAmount({ value, signed = false, className = '', iconClassName }: CoinAmountProps) {
  return (
    <span className={`inline-flex items-center gap-1.5 tabular-nums ${className}`}>
      <CoinIcon className={iconClassName} />
      {signed && value > 0 ? '+' : ''}
      {formatNumber(value)}
    </span>
  );
}
