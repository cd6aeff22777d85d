import { useTranslation } from 'react-i18next';
import { formatRelativeTime } from '../i18n/formats';
import type { TicketSummary } from './records';
import { StatusBadge } from './StatusBadge';

export function TicketHeaderCard({ ticket }: { ticket: TicketSummary }) {
  const { t } = useTranslation();
  const place = [`#${ticket.number}`, ticket.category.name, ...(ticket.server ? [ticket.server.name] : [])].join(' · ');
  return (
    <section className="rounded-2xl border border-line bg-surface px-5 py-4">
      <p className="text-xs text-ink-faint">{place}</p>
      <div className="mt-1 flex items-start gap-3">
        <h2 className="min-w-0 flex-1 font-display text-lg font-semibold break-words text-ink">{ticket.subject}</h2>
        <StatusBadge status={ticket.status} />
      </div>
      <p className="mt-1.5 text-xs text-ink-muted">
        {t('tickets.openedBy', { name: ticket.author.displayName })} · {formatRelativeTime(ticket.createdAt)}
        {ticket.assignee ? ` · ${t('tickets.assignedTo', { name: ticket.assignee.displayName })}` : ''}
      </p>
    </section>
  );
}
