import type { TicketUpdate } from '@kestrova/contracts';
import { ticketStatuses } from '@kestrova/contracts/values';
import { useTranslation } from 'react-i18next';
import type { Ticket } from '../tickets/records';
import { useTicketWrite } from '../tickets/useTicketWrite';
import { updateTicket, useAssignees } from './staffTicketApi';

const selectClass = 'h-8 rounded-lg border border-line bg-canvas/60 px-2 text-[13px] text-ink focus:border-accent focus:outline-none disabled:opacity-50';

/** Status and assignee of a ticket the staff member manages. */
export function ManagementBar({ ticket, myId }: { ticket: Ticket; myId: string }) {
  const { t } = useTranslation();
  const assignees = useAssignees(ticket.id, true);
  const update = useTicketWrite((change: TicketUpdate) => updateTicket(ticket.id, change));
  const busy = update.isPending;
  return (
    <section className="flex flex-wrap items-center gap-x-5 gap-y-2 rounded-2xl border border-line bg-surface px-5 py-3">
      <label className="flex items-center gap-2 text-[13px] text-ink-muted">
        {t('tickets.statusLabel')}
        <select className={selectClass} value={ticket.status} disabled={busy} onChange={(event) => update.mutate({ status: event.target.value as Ticket['status'] })}>
          {ticketStatuses.map((status) => (
            <option key={status} value={status}>
              {t(`tickets.status.${status}`)}
            </option>
          ))}
        </select>
      </label>
      <label className="flex items-center gap-2 text-[13px] text-ink-muted">
        {t('tickets.assigneeLabel')}
        <select
          className={selectClass}
          value={ticket.assignee?.id ?? ''}
          disabled={busy}
          onChange={(event) => update.mutate({ assigneeId: event.target.value === '' ? null : event.target.value })}
        >
          <option value="">{t('tickets.unassigned')}</option>
          {(assignees.data ?? []).map((assignee) => (
            <option key={assignee.id} value={assignee.id}>
              {assignee.displayName}
              {assignee.id === myId ? ` (${t('tickets.me')})` : ''}
            </option>
          ))}
        </select>
      </label>
      {ticket.assignee?.id !== myId ? (
        <button type="button" disabled={busy} onClick={() => update.mutate({ assigneeId: myId })} className="text-[13px] font-medium text-accent hover:underline disabled:opacity-50">
          {t('tickets.takeIt')}
        </button>
      ) : null}
    </section>
  );
}
