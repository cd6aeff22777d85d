import { useEffect } from 'react';
import { useTranslation } from 'react-i18next';
import { useParams } from 'react-router-dom';
import { PageHeader } from '../shell/layout/PageHeader';
import { BackLink } from './BackLink';
import { MessageComposer } from './MessageComposer';
import type { Ticket } from './records';
import { closeTicket, replyToTicket } from './ticketApi';
import { TicketHeaderCard } from './TicketHeaderCard';
import { TicketLoader } from './TicketLoader';
import { TicketThread } from './TicketThread';
import { useTicketWrite } from './useTicketWrite';
import { replyMarks } from './replyMarks';

function PlayerTicket({ ticket }: { ticket: Ticket }) {
  const { t } = useTranslation();
  // Reading the thread reads the staff's replies: the list stops marking the ticket.
  useEffect(() => replyMarks.getState().markSeen(ticket.id, ticket.lastActivityAt), [ticket.id, ticket.lastActivityAt]);
  const reply = useTicketWrite((message: { body: string; attachmentKeys: string[] }) => replyToTicket(ticket.id, message));
  const close = useTicketWrite(() => closeTicket(ticket.id));
  return (
    <div className="space-y-5">
      <TicketHeaderCard ticket={ticket} />
      <TicketThread messages={ticket.messages} />
      {ticket.can.reply ? (
        <div className="space-y-3">
          {ticket.status === 'RESOLVED' ? <p className="rounded-xl bg-success/10 px-4 py-2.5 text-[13px] text-success">{t('tickets.resolvedHint')}</p> : null}
          {/* The player's form sends the text and the images only. */}
          <MessageComposer pending={reply.isPending} send={({ body, attachmentKeys }, done) => reply.mutate({ body, attachmentKeys }, { onSuccess: done })} />
          {ticket.can.close ? (
            <button
              type="button"
              disabled={close.isPending}
              onClick={() => {
                if (window.confirm(t('tickets.closeConfirm'))) close.mutate(undefined);
              }}
              className="h-8 rounded-lg px-3 text-[13px] text-ink-muted hover:bg-danger/10 hover:text-danger disabled:opacity-50"
            >
              {t('tickets.close')}
            </button>
          ) : null}
        </div>
      ) : (
        <p className="py-4 text-center text-[13px] text-ink-muted">{t('tickets.closedHint')}</p>
      )}
    </div>
  );
}

export function TicketPage() {
  const { id = '' } = useParams();
  return (
    <>
      <PageHeader>
        <BackLink />
      </PageHeader>
      <div className="min-h-0 flex-1 overflow-y-auto px-8 pt-6 pb-10">
        <div className="mx-auto max-w-3xl">
          <TicketLoader id={id}>{(ticket) => <PlayerTicket key={ticket.id} ticket={ticket} />}</TicketLoader>
        </div>
      </div>
    </>
  );
}
