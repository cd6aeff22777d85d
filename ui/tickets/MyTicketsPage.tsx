import { Plus } from 'lucide-react';
import { useTranslation } from 'react-i18next';
import { Link } from 'react-router-dom';
import { EmptyState } from '../shell/elements/EmptyState';
import { QueryErrorState } from '../shell/elements/QueryErrorState';
import { Skeleton } from '../shell/elements/Skeleton';
import { PageHeader } from '../shell/layout/PageHeader';
import { isActive, type TicketSummary } from './records';
import { useMyTickets } from './ticketApi';
import { TicketRow } from './TicketRow';

function Section({ titleKey, tickets }: { titleKey: string; tickets: TicketSummary[] }) {
  const { t } = useTranslation();
  if (tickets.length === 0) return null;
  return (
    <section className="space-y-2" aria-label={t(titleKey)}>
      <h2 className="text-xs font-semibold tracking-wide text-ink-faint uppercase">{t(titleKey)}</h2>
      {tickets.map((ticket) => (
        <TicketRow key={ticket.id} ticket={ticket} to={`/tickets/${encodeURIComponent(ticket.id)}`} />
      ))}
    </section>
  );
}

export function MyTicketsPage() {
  const { t } = useTranslation();
  const tickets = useMyTickets();
  const list = tickets.data ?? [];
  return (
    <>
      <PageHeader title={t('tickets.title')} />
      <div className="min-h-0 flex-1 overflow-y-auto px-8 pt-6 pb-10">
        <div className="mx-auto max-w-3xl space-y-6">
          <div className="flex items-center gap-4">
            <p className="flex-1 text-sm text-ink-muted">{t('tickets.intro')}</p>
            <Link to="/tickets/new" className="flex h-9 shrink-0 items-center gap-1.5 rounded-lg bg-accent px-4 text-[13px] font-semibold text-white hover:bg-accent-strong">
              <Plus aria-hidden className="size-4" />
              {t('tickets.new')}
            </Link>
          </div>
          {tickets.isPending ? (
            <div className="space-y-2">
              {[0, 1, 2].map((index) => (
                <Skeleton key={index} className="h-[68px] w-full rounded-xl" />
              ))}
            </div>
          ) : tickets.isError ? (
            <QueryErrorState query={tickets} />
          ) : list.length === 0 ? (
            <EmptyState title={t('tickets.empty')} />
          ) : (
            <>
              <Section titleKey="tickets.active" tickets={list.filter((ticket) => isActive(ticket.status))} />
              <Section titleKey="tickets.history" tickets={list.filter((ticket) => !isActive(ticket.status))} />
            </>
          )}
        </div>
      </div>
    </>
  );
}
