import type { TicketCategory } from './records';

export interface NewTicketDraft {
  category: TicketCategory | null;
  serverId: string;
  subject: string;
  message: string;
}

/** Whether the form may be sent: the service's own limits, checked before sending. */
export function canSubmitTicket(draft: NewTicketDraft, busy: boolean): boolean {
  if (busy || draft.category === null) return false;
  if (draft.category.isWhitelist && draft.serverId === '') return false;
  return draft.subject.trim().length >= 5 && draft.message.trim().length >= 10;
}
