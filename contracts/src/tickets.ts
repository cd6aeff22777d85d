// Support tickets, for players and for the staff desk.
import { ServerRef, UserRef } from './common';
import { Count, Instant, oneOf, orNull, record, Type, type Static } from './schema';
import { ticketStatuses } from './values';

export const TicketStatus = oneOf(ticketStatuses);
export type TicketStatus = Static<typeof TicketStatus>;

export const TicketCategory = record({
  id: Type.String(),
  slug: Type.String(),
  name: Type.String({ minLength: 2, maxLength: 60 }),
  description: orNull(Type.String({ maxLength: 300 })),
  /** Tickets of this category must name a server. */
  isWhitelist: Type.Boolean(),
});
export type TicketCategory = Static<typeof TicketCategory>;

export const TicketParticipant = record({ ...UserRef.properties, avatarUrl: orNull(Type.String()), isStaff: Type.Boolean() });
export type TicketParticipant = Static<typeof TicketParticipant>;

export const TicketSummary = record({
  id: Type.String(),
  /** Shown as "#" and the number. */
  number: Type.Integer(),
  subject: Type.String(),
  status: TicketStatus,
  category: TicketCategory,
  server: orNull(ServerRef),
  author: TicketParticipant,
  assignee: orNull(TicketParticipant),
  messageCount: Count,
  /** The last word is the player's. */
  awaitingStaff: Type.Boolean(),
  lastActivityAt: Instant,
  createdAt: Instant,
  closedAt: orNull(Instant),
});
export type TicketSummary = Static<typeof TicketSummary>;

const attachedFile = { url: Type.String(), fileName: Type.String(), mimeType: Type.String(), sizeBytes: Count };

export const TicketAttachment = record({ id: Type.String(), ...attachedFile });
export type TicketAttachment = Static<typeof TicketAttachment>;

export const TicketMessage = record({
  id: Type.String(),
  author: TicketParticipant,
  /** May be empty. */
  body: Type.String(),
  /** A staff-only note. */
  isInternal: Type.Boolean(),
  /** A system event line instead of a message: "status:<status>", "assigned:<name>", "unassigned", else the automatic closing. */
  event: orNull(Type.String()),
  attachments: Type.Array(TicketAttachment),
  createdAt: Instant,
});
export type TicketMessage = Static<typeof TicketMessage>;

export const Ticket = record({
  ...TicketSummary.properties,
  /** Oldest first. */
  messages: Type.Array(TicketMessage),
  /** What the signed-in user may do. */
  can: record({ reply: Type.Boolean(), close: Type.Boolean(), manage: Type.Boolean() }),
});
export type Ticket = Static<typeof Ticket>;

/** The answer of an upload; `key` goes into `attachmentKeys`. */
export const TicketUpload = record({ key: Type.String(), ...attachedFile });
export type TicketUpload = Static<typeof TicketUpload>;

const attachmentKeys = Type.Array(Type.String({ maxLength: 120 }), { maxItems: 4 });

/** Texts are trimmed before their lengths are checked. */
export const NewTicketRequest = record({
  categoryId: Type.String(),
  serverId: orNull(Type.String()),
  subject: Type.String({ minLength: 5, maxLength: 120 }),
  body: Type.String({ minLength: 10, maxLength: 5000 }),
  attachmentKeys,
});
export type NewTicketRequest = Static<typeof NewTicketRequest>;

/** Needs a body or an attachment; `internal` and `status` are for staff only. */
export const NewMessageRequest = record({
  body: Type.String({ maxLength: 5000 }),
  attachmentKeys,
  internal: Type.Optional(Type.Boolean()),
  status: Type.Optional(TicketStatus),
});
export type NewMessageRequest = Static<typeof NewMessageRequest>;

/** Counts the tickets waiting for a staff answer. */
export const TicketQueueSummary = record({ awaiting: Count });
export type TicketQueueSummary = Static<typeof TicketQueueSummary>;

export const Assignee = record({ id: Type.String(), displayName: Type.String() });
export type Assignee = Static<typeof Assignee>;

/** Either a new status or a new assignee (null to unassign). */
export const TicketUpdate = Type.Union([record({ status: TicketStatus }), record({ assigneeId: orNull(Type.String()) })]);
export type TicketUpdate = Static<typeof TicketUpdate>;

/** `status` "active" stands for the three active statuses; `assignee` "me" for the caller. */
export const StaffTicketQuery = Type.Object({
  pageSize: Type.Optional(Type.Integer({ minimum: 1, maximum: 100 })),
  status: Type.Optional(Type.Literal('active')),
  assignee: Type.Optional(Type.Literal('me')),
});
export type StaffTicketQuery = Static<typeof StaffTicketQuery>;
