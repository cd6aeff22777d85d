import { endpoints, type Ticket, type TicketStatus } from '@kestrova/contracts';
import type { FastifyInstance } from 'fastify';
import { type ServiceContext, isoNow, requireUser } from '../context.ts';
import { serve } from '../endpoint.ts';
import { ApiFailure, failures } from '../errors.ts';
import type { UserRecord } from '../model.ts';
import { createNotification } from '../notifications/feed.ts';
import { ACTIVE_STATUSES, type Directory, type MessageRecord, type TicketRecord, canHandle, isLiveUpload, isStaff, summaryFor, ticketFor } from './model.ts';
import { uploadRoutes } from './uploads.ts';

const AUTO_CLOSE_MS = 7 * 24 * 60 * 60 * 1000;
const notFound = () => failures.notFound('Ticket introuvable.');

function directory(ctx: ServiceContext): Directory {
  const { users, servers, tickets } = ctx.store.data;
  return { users, servers, data: tickets, publicUrl: ctx.publicUrl() };
}

function categoryOf(ctx: ServiceContext, ticket: TicketRecord) {
  return ctx.store.data.tickets.categories.find((c) => c.id === ticket.categoryId);
}

const handles = (ctx: ServiceContext, user: UserRecord, ticket: TicketRecord) => canHandle(user, ticket, categoryOf(ctx, ticket));

/** Tickets left waiting on the player, or resolved, for a week close themselves. */
function closeStale(ctx: ServiceContext): void {
  const now = ctx.clock.now();
  for (const ticket of ctx.store.data.tickets.tickets) {
    if (ticket.status !== 'WAITING_PLAYER' && ticket.status !== 'RESOLVED') continue;
    const last = ticket.messages.at(-1)?.createdAt ?? ticket.createdAt;
    if (now - Date.parse(last) < AUTO_CLOSE_MS) continue;
    const at = new Date(now).toISOString();
    ticket.status = 'CLOSED';
    ticket.closedAt = at;
    ticket.messages.push({ id: ctx.store.newId('tmsg'), authorId: ticket.assigneeId ?? ticket.authorId, body: '', isInternal: false, event: 'auto:closed', attachmentKeys: [], createdAt: at });
  }
}

/** The ticket as its author or a staff member who handles it may read it; anyone else learns nothing. */
function readable(ctx: ServiceContext, user: UserRecord, id: string): TicketRecord {
  closeStale(ctx);
  const ticket = ctx.store.data.tickets.tickets.find((t) => t.id === id);
  if (!ticket || (ticket.authorId !== user.profile.id && !handles(ctx, user, ticket))) throw notFound();
  return ticket;
}

function staffOnly(user: UserRecord): void {
  if (!isStaff(user)) throw failures.forbidden();
}

function appendMessage(ctx: ServiceContext, ticket: TicketRecord, message: Omit<MessageRecord, 'id' | 'createdAt'>): void {
  ticket.messages.push({ ...message, id: ctx.store.newId('tmsg'), createdAt: isoNow(ctx) });
}

function setStatus(ctx: ServiceContext, ticket: TicketRecord, actor: UserRecord, status: TicketStatus): void {
  if (ticket.status === status) return;
  ticket.status = status;
  ticket.closedAt = status === 'CLOSED' ? isoNow(ctx) : null;
  appendMessage(ctx, ticket, { authorId: actor.profile.id, body: '', isInternal: false, event: `status:${status}`, attachmentKeys: [] });
}

/** Claims the uploads for a message: each must be the sender's own and not attached yet. */
function claimUploads(ctx: ServiceContext, user: UserRecord, keys: string[]): string[] {
  const uploads = ctx.store.data.tickets.uploads;
  const unique = [...new Set(keys)];
  for (const key of unique) {
    const upload = uploads.get(key);
    if (!upload || upload.ownerId !== user.profile.id || upload.messageId !== null || !isLiveUpload(upload, ctx.clock.now())) {
      throw new ApiFailure(400, 'invalid_request', 'Une des images jointes est introuvable ou déjà utilisée.', [{ field: 'body.attachmentKeys', problem: key }]);
    }
  }
  return unique;
}

function markAttached(ctx: ServiceContext, ticket: TicketRecord): void {
  const message = ticket.messages.at(-1);
  for (const key of message?.attachmentKeys ?? []) {
    const upload = ctx.store.data.tickets.uploads.get(key);
    if (upload) upload.messageId = message!.id;
  }
}

/**
 * Tells everyone concerned that the ticket changed: the staff who handle it always, the author
 * only when the change is something they can see.
 */
function announce(ctx: ServiceContext, ticket: TicketRecord, visibleToAuthor: boolean): void {
  for (const user of ctx.store.data.users.values()) {
    const isAuthor = user.profile.id === ticket.authorId;
    if ((isAuthor && visibleToAuthor) || (!isAuthor && handles(ctx, user, ticket))) {
      ctx.realtime.emitToUser(user.profile.id, 'ticket:updated', { ticketId: ticket.id });
    }
  }
}

const answer = (ctx: ServiceContext, ticket: TicketRecord, viewer: UserRecord): Ticket => ticketFor(directory(ctx), ticket, viewer);

export function ticketRoutes(app: FastifyInstance, ctx: ServiceContext): void {
  uploadRoutes(app, ctx);

  serve(app, endpoints.ticketCategories, async () => ctx.store.data.tickets.categories);

  serve(app, endpoints.tickets, async (request) => {
    const { user } = requireUser(ctx, request);
    closeStale(ctx);
    const own = ctx.store.data.tickets.tickets.filter((t) => t.authorId === user.profile.id);
    return own.map((t) => summaryFor(directory(ctx), t, false)).sort((a, b) => b.lastActivityAt.localeCompare(a.lastActivityAt));
  });

  serve(app, endpoints.ticket, async (request) => {
    const { user } = requireUser(ctx, request);
    return answer(ctx, readable(ctx, user, request.params.id), user);
  });

  serve(app, endpoints.openTicket, async (request) => {
    const { user } = requireUser(ctx, request);
    const { categoryId, serverId, attachmentKeys } = request.body;
    const subject = request.body.subject.trim();
    const body = request.body.body.trim();
    const problems = [
      ...(subject.length < 5 || subject.length > 120 ? [{ field: 'body.subject', problem: 'entre 5 et 120 caractères' }] : []),
      ...(body.length < 10 || body.length > 5000 ? [{ field: 'body.body', problem: 'entre 10 et 5 000 caractères' }] : []),
    ];
    if (problems.length > 0) throw failures.invalidRequest(problems);
    const category = ctx.store.data.tickets.categories.find((c) => c.id === categoryId);
    if (!category) throw failures.invalidRequest([{ field: 'body.categoryId', problem: 'catégorie inconnue' }]);
    if (serverId !== null && !ctx.store.data.servers.some((s) => s.id === serverId && !s.hidden)) {
      throw failures.invalidRequest([{ field: 'body.serverId', problem: 'serveur inconnu' }]);
    }
    if (category.isWhitelist && serverId === null) throw new ApiFailure(400, 'invalid_request', 'Choisis le serveur concerné par ta demande.');
    const keys = claimUploads(ctx, user, attachmentKeys);
    const data = ctx.store.data.tickets;
    const ticket: TicketRecord = {
      id: ctx.store.newId('tkt'),
      number: data.nextNumber++,
      subject,
      status: 'OPEN',
      categoryId,
      serverId,
      authorId: user.profile.id,
      assigneeId: null,
      createdAt: isoNow(ctx),
      closedAt: null,
      messages: [],
    };
    appendMessage(ctx, ticket, { authorId: user.profile.id, body, isInternal: false, event: null, attachmentKeys: keys });
    markAttached(ctx, ticket);
    data.tickets.push(ticket);
    announce(ctx, ticket, true);
    return answer(ctx, ticket, user);
  });

  serve(app, endpoints.replyToTicket, async (request) => {
    const { user } = requireUser(ctx, request);
    const ticket = readable(ctx, user, request.params.id);
    const staff = handles(ctx, user, ticket);
    const { internal = false, status } = request.body;
    if (!staff && (internal || status !== undefined)) throw failures.forbidden('Seul le staff peut écrire une note interne ou changer le statut.');
    if (internal && status !== undefined) throw failures.invalidRequest([{ field: 'body.status', problem: 'une note interne ne change pas le statut' }]);
    if (ticket.status === 'CLOSED') throw new ApiFailure(403, 'forbidden', 'Ce ticket est fermé.');
    const body = request.body.body.trim();
    if (body === '' && request.body.attachmentKeys.length === 0) throw new ApiFailure(400, 'invalid_request', 'Écris un message ou joins une image.');
    const keys = claimUploads(ctx, user, request.body.attachmentKeys);
    appendMessage(ctx, ticket, { authorId: user.profile.id, body, isInternal: internal, event: null, attachmentKeys: keys });
    markAttached(ctx, ticket);
    if (status !== undefined) setStatus(ctx, ticket, user, status);
    else if (!staff && ticket.status !== 'OPEN') {
      // The player's answer puts the ticket back in the staff's hands (and reopens a resolved one).
      ticket.status = ticket.assigneeId === null ? 'OPEN' : 'IN_PROGRESS';
    }
    announce(ctx, ticket, !internal);
    if (staff && !internal && ticket.authorId !== user.profile.id) {
      createNotification(ctx, ticket.authorId, {
        type: 'TICKET_REPLY',
        title: `Réponse à ton ticket « ${ticket.subject} »`,
        body: 'Le staff a répondu à ton ticket.',
        link: `/tickets/${ticket.id}`,
      });
    }
    return answer(ctx, ticket, user);
  });

  serve(app, endpoints.closeTicket, async (request) => {
    const { user } = requireUser(ctx, request);
    const ticket = readable(ctx, user, request.params.id);
    if (ticket.status === 'CLOSED') throw new ApiFailure(403, 'forbidden', 'Ce ticket est déjà fermé.');
    setStatus(ctx, ticket, user, 'CLOSED');
    announce(ctx, ticket, true);
    return answer(ctx, ticket, user);
  });

  serve(app, endpoints.staffTickets, async (request) => {
    const { user } = requireUser(ctx, request);
    staffOnly(user);
    closeStale(ctx);
    const { pageSize = 25, status, assignee } = request.query;
    const dir = directory(ctx);
    const items = ctx.store.data.tickets.tickets
      .filter((t) => handles(ctx, user, t))
      .filter((t) => status === undefined || ACTIVE_STATUSES.includes(t.status))
      .filter((t) => assignee === undefined || t.assigneeId === user.profile.id)
      .map((t) => summaryFor(dir, t, true))
      // Waiting tickets first, then the most recent activity.
      .sort((a, b) => Number(b.awaitingStaff) - Number(a.awaitingStaff) || b.lastActivityAt.localeCompare(a.lastActivityAt));
    return { items: items.slice(0, pageSize), total: items.length, page: 1, pageSize };
  });

  serve(app, endpoints.staffTicketSummary, async (request) => {
    const { user } = requireUser(ctx, request);
    staffOnly(user);
    closeStale(ctx);
    const dir = directory(ctx);
    const awaiting = ctx.store.data.tickets.tickets.filter((t) => handles(ctx, user, t) && summaryFor(dir, t, true).awaitingStaff).length;
    return { awaiting };
  });

  serve(app, endpoints.ticketAssignees, async (request) => {
    const { user } = requireUser(ctx, request);
    staffOnly(user);
    const ticket = readable(ctx, user, request.params.id);
    return assigneesOf(ctx, ticket).map((u) => ({ id: u.profile.id, displayName: u.profile.displayName }));
  });

  serve(app, endpoints.updateTicket, async (request) => {
    const { user } = requireUser(ctx, request);
    staffOnly(user);
    const ticket = readable(ctx, user, request.params.id);
    if (!handles(ctx, user, ticket)) throw notFound();
    const update = request.body;
    if ('status' in update) {
      setStatus(ctx, ticket, user, update.status);
    } else if ((update.assigneeId || null) !== ticket.assigneeId) {
      // The validator's type coercion turns a JSON null into "" for this string-or-null field: both mean nobody.
      const wanted = update.assigneeId || null;
      const next = wanted === null ? null : assigneesOf(ctx, ticket).find((u) => u.profile.id === wanted);
      if (next === undefined) throw failures.invalidRequest([{ field: 'body.assigneeId', problem: 'ce membre du staff ne peut pas traiter ce ticket' }]);
      ticket.assigneeId = next === null ? null : next.profile.id;
      const event = next === null ? 'unassigned' : `assigned:${next.profile.displayName}`;
      appendMessage(ctx, ticket, { authorId: user.profile.id, body: '', isInternal: false, event, attachmentKeys: [] });
    }
    announce(ctx, ticket, true);
    return answer(ctx, ticket, user);
  });
}

function assigneesOf(ctx: ServiceContext, ticket: TicketRecord): UserRecord[] {
  return [...ctx.store.data.users.values()].filter((u) => !u.banned && handles(ctx, u, ticket));
}
