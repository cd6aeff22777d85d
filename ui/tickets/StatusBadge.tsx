import { useTranslation } from 'react-i18next';
import { statusTone, type StatusTone, type TicketStatus } from './records';

const toneClass: Record<StatusTone, string> = {
  warning: 'bg-warning/12 text-warning',
  accent: 'bg-accent/15 text-accent',
  success: 'bg-success/12 text-success',
  neutral: 'bg-white/[0.06] text-ink-muted',
};

export function StatusBadge({ status }: { status: TicketStatus }) {
  const { t } = useTranslation();
  return (
    <span data-status={status} className={`inline-flex h-6 shrink-0 items-center rounded-full px-2.5 text-xs font-medium whitespace-nowrap ${toneClass[statusTone[status]]}`}>
      {t(`tickets.status.${status}`)}
    </span>
  );
}
