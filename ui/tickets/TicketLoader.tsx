import type { ReactNode } from 'react';
import { useTranslation } from 'react-i18next';
import { isNotFound } from '../api/apiError';
import { EmptyState } from '../shell/elements/EmptyState';
import { QueryErrorState } from '../shell/elements/QueryErrorState';
import { Skeleton } from '../shell/elements/Skeleton';
import type { Ticket } from './records';
import { useTicket } from './ticketApi';

/** Reads one ticket and shows its loading and failure states; the page draws the rest. */
export function TicketLoader({ id, children }: { id: string; children: (ticket: Ticket) => ReactNode }) {
  const { t } = useTranslation();
  const ticket = useTicket(id);
  if (ticket.isPending) {
    return (
      <div className="space-y-3">
        <Skeleton className="h-24 w-full rounded-2xl" />
        <Skeleton className="h-16 w-2/3 rounded-2xl" />
        <Skeleton className="ml-auto h-16 w-2/3 rounded-2xl" />
      </div>
    );
  }
  if (ticket.isError) {
    return isNotFound(ticket.error) ? <EmptyState title={t('tickets.notFound')} /> : <QueryErrorState query={ticket} />;
  }
  return <>{children(ticket.data)}</>;
}
