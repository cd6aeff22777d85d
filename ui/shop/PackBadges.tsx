import { useTranslation } from 'react-i18next';
import { packFigures, type CoinPack } from './records';

const tones = {
  accent: 'bg-accent/90 text-white',
  warning: 'bg-warning text-black/85',
} as const;

export function Badge({ tone, children }: { tone: keyof typeof tones; children: string }) {
  return <span className={`rounded-md px-2 py-0.5 text-[11px] font-bold tracking-wide uppercase shadow-sm ${tones[tone]}`}>{children}</span>;
}

/** The pack's own badge, then the bonus percent when there is one. */
export function PackBadges({ pack, className = '' }: { pack: CoinPack; className?: string }) {
  const { t } = useTranslation();
  const { bonusPercent } = packFigures(pack);
  if (pack.badge === null && bonusPercent <= 0) return null;
  return (
    <div className={`flex flex-wrap gap-1.5 ${className}`}>
      {pack.badge !== null ? <Badge tone="accent">{pack.badge}</Badge> : null}
      {bonusPercent > 0 ? <Badge tone="warning">{t('shop.bonus', { percent: bonusPercent })}</Badge> : null}
    </div>
  );
}
