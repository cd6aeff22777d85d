import { ArrowLeft } from 'lucide-react';
import { useTranslation } from 'react-i18next';
import { Link } from 'react-router-dom';

export function BackLink({ to = '/tickets', labelKey = 'tickets.back' }: { to?: string; labelKey?: string }) {
  const { t } = useTranslation();
  return (
    <Link to={to} className="flex h-8 shrink-0 items-center gap-1.5 rounded-lg px-2 text-[13px] text-ink-muted hover:bg-white/[0.05] hover:text-ink">
      <ArrowLeft aria-hidden className="size-4" />
      {t(labelKey)}
    </Link>
  );
}
