// Ticket records as the interface reads them, and the rules that derive what rows and
// thread lines show from them.
import type { Ticket, TicketAttachment, TicketCategory, TicketMessage, TicketParticipant, TicketStatus, TicketSummary, TicketUpload } from '@kestrova/contracts';
import { ticketStatuses } from '@kestrova/contracts/values';
import { boolean, integer, integerAtLeast, list, nullable, oneOf, record, text, type Decoder } from '../api/decode';
import { serverRefDecoder } from '../api/recordDecoders';

export type { Ticket, TicketAttachment, TicketCategory, TicketMessage, TicketParticipant, TicketStatus, TicketSummary, TicketUpload };

const count = integerAtLeast(0);

export const ticketCategoryDecoder: Decoder<TicketCategory> = record<TicketCategory>({
  id: text,
  slug: text,
  name: text,
  description: nullable(text),
  isWhitelist: boolean,
});

const participantDecoder: Decoder<TicketParticipant> = record<TicketParticipant>({
  id: text,
  username: text,
  displayName: text,
  avatarUrl: nullable(text),
  isStaff: boolean,
});

const summaryFields = {
  id: text,
  number: integer,
  subject: text,
  status: oneOf(...ticketStatuses),
  category: ticketCategoryDecoder,
  server: nullable(serverRefDecoder),
  author: participantDecoder,
  assignee: nullable(participantDecoder),
  messageCount: count,
  awaitingStaff: boolean,
  lastActivityAt: text,
  createdAt: text,
  closedAt: nullable(text),
};

export const ticketSummaryDecoder: Decoder<TicketSummary> = record<TicketSummary>(summaryFields);

const attachmentFields = { url: text, fileName: text, mimeType: text, sizeBytes: count };

const messageDecoder: Decoder<TicketMessage> = record<TicketMessage>({
  id: text,
  author: participantDecoder,
  body: text,
  isInternal: boolean,
  event: nullable(text),
  attachments: list(record<TicketAttachment>({ id: text, ...attachmentFields })),
  createdAt: text,
});

export const ticketDecoder: Decoder<Ticket> = record<Ticket>({
  ...summaryFields,
  messages: list(messageDecoder),
  can: record<Ticket['can']>({ reply: boolean, close: boolean, manage: boolean }),
});

export const ticketUploadDecoder: Decoder<TicketUpload> = record<TicketUpload>({ key: text, ...attachmentFields });

const activeStatuses: readonly TicketStatus[] = ['OPEN', 'WAITING_PLAYER', 'IN_PROGRESS'];

export function isActive(status: TicketStatus): boolean {
  return activeStatuses.includes(status);
}

export type StatusTone = 'warning' | 'accent' | 'success' | 'neutral';

export const statusTone: Record<TicketStatus, StatusTone> = {
  OPEN: 'warning',
  WAITING_PLAYER: 'accent',
  IN_PROGRESS: 'accent',
  RESOLVED: 'success',
  CLOSED: 'neutral',
};

/** A system line: the kind before the first colon, the rest (colons included) its value. */
export type TicketEvent =
  | { kind: 'status'; status: string }
  | { kind: 'assigned'; assignee: string }
  | { kind: 'unassigned' }
  | { kind: 'autoClosed' };

export function parseEvent(event: string): TicketEvent {
  const colon = event.indexOf(':');
  const kind = colon < 0 ? event : event.slice(0, colon);
  const value = colon < 0 ? '' : event.slice(colon + 1);
  if (kind === 'status') return { kind: 'status', status: value };
  if (kind === 'assigned') return { kind: 'assigned', assignee: value };
  if (kind === 'unassigned') return { kind: 'unassigned' };
  return { kind: 'autoClosed' };
}
