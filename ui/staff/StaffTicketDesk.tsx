import { Inbox } from 'lucide-react';
import { useState } from 'react';
import { useTranslation } from 'react-i18next';
import { useParams } from 'react-router-dom';
import { EmptyState } from '../shell/elements/EmptyState';
import { QueryErrorState } from '../shell/elements/QueryErrorState';
import { Skeleton } from '../shell/elements/Skeleton';
import { PageHeader } from '../shell/layout/PageHeader';
import { useViewer } from '../shell/viewer';
import { MessageComposer } from '../tickets/MessageComposer';
import type { Ticket } from '../tickets/records';
import { replyToTicket } from '../tickets/ticketApi';
import { TicketHeaderCard } from '../tickets/TicketHeaderCard';
import { TicketLoader } from '../tickets/TicketLoader';
import { TicketRow } from '../tickets/TicketRow';
import { TicketThread } from '../tickets/TicketThread';
import { useTicketWrite } from '../tickets/useTicketWrite';
import { ManagementBar } from './ManagementBar';
import { queueFilters, useTicketQueue, type QueueFilter } from './staffTicketApi';

function Queue({ filter, selectedId }: { filter: QueueFilter; selectedId: string | undefined }) {
  const { t } = useTranslation();
  const queue = useTicketQueue(filter);
  if (queue.isPending) {
    return (
      <div className="space-y-2">
        {[0, 1, 2, 3].map((index) => (
          <Skeleton key={index} className="h-[68px] w-full rounded-xl" />
        ))}
      </div>
    );
  }
  if (queue.isError) return <QueryErrorState query={queue} />;
  if (queue.data.length === 0) return <p className="px-2 py-8 text-center text-[13px] text-ink-muted">{t('tickets.queueEmpty')}</p>;
  return (
    <div className="space-y-2" aria-busy={queue.isPlaceholderData}>
      {queue.data.map((ticket) => (
        <TicketRow key={ticket.id} ticket={ticket} staff selected={ticket.id === selectedId} to={`/customs/tickets/${encodeURIComponent(ticket.id)}`} />
      ))}
    </div>
  );
}

function StaffTicket({ ticket, myId }: { ticket: Ticket; myId: string }) {
  const { t } = useTranslation();
  const reply = useTicketWrite((message: Parameters<typeof replyToTicket>[1]) => replyToTicket(ticket.id, message));
  return (
    <div className="space-y-5">
      <TicketHeaderCard ticket={ticket} />
      {ticket.can.manage ? <ManagementBar ticket={ticket} myId={myId} /> : null}
      <TicketThread messages={ticket.messages} />
      {ticket.can.reply ? (
        <MessageComposer key={ticket.id} staff pending={reply.isPending} send={(message, done) => reply.mutate(message, { onSuccess: done })} />
      ) : (
        <p className="py-4 text-center text-[13px] text-ink-muted">{t('tickets.closedStaff')}</p>
      )}
    </div>
  );
}

export function StaffTicketDesk() {
  const { t } = useTranslation();
  const { id } = useParams();
  const { me } = useViewer();
  const [filter, setFilter] = useState<QueueFilter>('todo');
  return (
    <>
      <PageHeader title={t('tickets.customsTitle')} />
      <div className="flex min-h-0 flex-1">
        <aside className="flex w-96 shrink-0 flex-col border-r border-line">
          <div role="group" className="m-3 flex rounded-lg border border-line p-0.5">
            {queueFilters.map((item) => (
              <button
                key={item}
                type="button"
                aria-pressed={filter === item}
                onClick={() => setFilter(item)}
                className={`h-7 flex-1 rounded-md text-[13px] transition-colors ${filter === item ? 'bg-accent/15 font-medium text-ink' : 'text-ink-muted hover:text-ink'}`}
              >
                {t(`tickets.filters.${item}`)}
              </button>
            ))}
          </div>
          <div className="min-h-0 flex-1 overflow-y-auto px-3 pb-4">
            <Queue filter={filter} selectedId={id} />
          </div>
        </aside>
        <div className="min-h-0 flex-1 overflow-y-auto px-8 pt-6 pb-10">
          {id === undefined ? (
            <EmptyState icon={Inbox} title={t('tickets.pick')} className="mx-auto mt-10 max-w-xl" />
          ) : (
            <div className="mx-auto max-w-3xl">
              <TicketLoader id={id}>{(ticket) => <StaffTicket ticket={ticket} myId={me?.user.id ?? ''} />}</TicketLoader>
            </div>
          )}
        </div>
      </div>
    </>
  );
}
