import type { Role, Ticket, TicketAttachment, TicketCategory, TicketMessage, TicketParticipant, TicketStatus, TicketSummary } from '@kestrova/contracts';
import type { UserRecord } from '../model.ts';

/** What the service keeps of a ticket; who sees what is decided when it is answered. */
export interface TicketRecord {
  id: string;
  number: number;
  subject: string;
  status: TicketStatus;
  categoryId: string;
  serverId: string | null;
  authorId: string;
  assigneeId: string | null;
  createdAt: string;
  closedAt: string | null;
  /** Oldest first. */
  messages: MessageRecord[];
}

export interface MessageRecord {
  id: string;
  authorId: string;
  body: string;
  isInternal: boolean;
  event: string | null;
  attachmentKeys: string[];
  createdAt: string;
}

export interface UploadRecord {
  key: string;
  ownerId: string;
  fileName: string;
  mimeType: string;
  bytes: Buffer;
  /** Milliseconds on the service clock. */
  uploadedAt: number;
  /** The message it was attached to; an upload is attached once. */
  messageId: string | null;
}

/** Most images one player may hold uploaded but not yet sent: two full messages. */
export const MAX_PENDING_UPLOADS = 8;
/** An image never sent is forgotten after this. */
export const PENDING_UPLOAD_LIFETIME_MS = 24 * 3_600_000;

/** Still usable: attached to a message, or uploaded recently enough to be attached. */
export function isLiveUpload(upload: UploadRecord, now: number): boolean {
  return upload.messageId !== null || now - (upload.uploadedAt ?? 0) < PENDING_UPLOAD_LIFETIME_MS;
}

/**
 * Makes room for one more upload of `ownerId`: drops every expired pending upload, then that
 * player's oldest pending ones beyond the cap. Uploads are kept in upload order.
 */
export function forgetPendingUploads(uploads: Map<string, UploadRecord>, ownerId: string, now: number): void {
  const owned: string[] = [];
  for (const [key, upload] of uploads) {
    if (upload.messageId !== null) continue;
    if (!isLiveUpload(upload, now)) uploads.delete(key);
    else if (upload.ownerId === ownerId) owned.push(key);
  }
  for (const key of owned.slice(0, Math.max(0, owned.length - (MAX_PENDING_UPLOADS - 1)))) uploads.delete(key);
}

export interface TicketData {
  categories: TicketCategory[];
  tickets: TicketRecord[];
  uploads: Map<string, UploadRecord>;
  nextNumber: number;
}

export const ACTIVE_STATUSES: readonly TicketStatus[] = ['OPEN', 'WAITING_PLAYER', 'IN_PROGRESS'];
const HANDLE = 'tickets:whitelist:handle';

/** The roles that let a user handle tickets: the permission itself or the admin wildcard. */
function handlingRoles(roles: Role[]): Role[] {
  return roles.filter((role) => role.permissions.includes('admin:*') || role.permissions.includes(HANDLE));
}

export function isStaff(user: UserRecord): boolean {
  return handlingRoles(user.roles).length > 0;
}

/**
 * Staff handle whitelist tickets; a role limited to one server handles only that server's. The
 * wildcard handles every ticket.
 */
export function canHandle(user: UserRecord, ticket: TicketRecord, category: TicketCategory | undefined): boolean {
  return handlingRoles(user.roles).some((role) => {
    if (role.permissions.includes('admin:*')) return true;
    return category?.isWhitelist === true && (role.serverId === null || role.serverId === ticket.serverId);
  });
}

export interface Directory {
  users: Map<string, UserRecord>;
  servers: { id: string; name: string; slug: string }[];
  data: TicketData;
  publicUrl: string;
}

function participant(dir: Directory, userId: string): TicketParticipant {
  const user = dir.users.get(userId);
  if (!user) return { id: userId, username: 'inconnu', displayName: 'Utilisateur supprimé', avatarUrl: null, isStaff: false };
  const { id, username, displayName, avatarUrl } = user.profile;
  return { id, username, displayName, avatarUrl, isStaff: isStaff(user) };
}

/** Where uploaded images are served. */
export const TICKET_FILES_PREFIX = '/files/tickets/';

export function attachmentUrl(publicUrl: string, upload: UploadRecord): string {
  return `${publicUrl}${TICKET_FILES_PREFIX}${upload.key}/${encodeURIComponent(upload.fileName)}`;
}

function attachment(dir: Directory, key: string): TicketAttachment[] {
  const upload = dir.data.uploads.get(key);
  if (!upload) return [];
  return [{ id: upload.key, url: attachmentUrl(dir.publicUrl, upload), fileName: upload.fileName, mimeType: upload.mimeType, sizeBytes: upload.bytes.length }];
}

/** The messages a viewer may see: internal notes only for those who handle the ticket. */
export function visibleMessages(ticket: TicketRecord, handles: boolean): MessageRecord[] {
  return handles ? ticket.messages : ticket.messages.filter((message) => !message.isInternal);
}

function spoken(messages: MessageRecord[]): MessageRecord[] {
  return messages.filter((message) => message.event === null);
}

export function summaryFor(dir: Directory, ticket: TicketRecord, handles: boolean): TicketSummary {
  const category = dir.data.categories.find((c) => c.id === ticket.categoryId);
  if (!category) throw new Error(`ticket ${ticket.id} has no category`);
  const server = ticket.serverId === null ? null : dir.servers.find((s) => s.id === ticket.serverId);
  const seen = visibleMessages(ticket, handles);
  // The last word counts only among what the player can read: a note is no answer.
  const lastPublic = spoken(visibleMessages(ticket, false)).at(-1);
  return {
    id: ticket.id,
    number: ticket.number,
    subject: ticket.subject,
    status: ticket.status,
    category,
    server: server ? { id: server.id, name: server.name, slug: server.slug } : null,
    author: participant(dir, ticket.authorId),
    assignee: ticket.assigneeId === null ? null : participant(dir, ticket.assigneeId),
    messageCount: spoken(seen).length,
    awaitingStaff: lastPublic?.authorId === ticket.authorId && ACTIVE_STATUSES.includes(ticket.status),
    lastActivityAt: seen.at(-1)?.createdAt ?? ticket.createdAt,
    createdAt: ticket.createdAt,
    closedAt: ticket.closedAt,
  };
}

export function ticketFor(dir: Directory, ticket: TicketRecord, viewer: UserRecord): Ticket {
  const category = dir.data.categories.find((c) => c.id === ticket.categoryId);
  const handles = canHandle(viewer, ticket, category);
  const open = ticket.status !== 'CLOSED';
  const messages: TicketMessage[] = visibleMessages(ticket, handles).map((message) => ({
    id: message.id,
    author: participant(dir, message.authorId),
    body: message.body,
    isInternal: message.isInternal,
    event: message.event,
    attachments: message.attachmentKeys.flatMap((key) => attachment(dir, key)),
    createdAt: message.createdAt,
  }));
  return { ...summaryFor(dir, ticket, handles), messages, can: { reply: open, close: open, manage: handles } };
}
