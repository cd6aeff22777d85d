import type { FastifyInstance } from 'fastify';
import { type ServiceContext, requireUser } from '../context.ts';
import { ApiFailure, failures } from '../errors.ts';
import { NOTIFICATION_TYPES, type NotificationPrefs } from '../model.ts';
import { markRead, notificationsOf } from './feed.ts';

const listQuery = {
  type: 'object',
  properties: {
    filter: { type: 'string', enum: ['all', 'unread'], default: 'all' },
    cursor: { type: 'string', minLength: 1, maxLength: 200 },
    limit: { type: 'integer', minimum: 1, maximum: 50, default: 20 },
  },
} as const;

const channelPrefs = {
  type: 'object',
  required: ['inApp', 'native', 'sound'],
  additionalProperties: false,
  properties: { inApp: { type: 'boolean' }, native: { type: 'boolean' }, sound: { type: 'boolean' } },
} as const;

const prefsBody = {
  type: 'object',
  additionalProperties: false,
  properties: Object.fromEntries(NOTIFICATION_TYPES.map((type) => [type, channelPrefs])),
} as const;

/** Cursors name the last item handed out; items added later at the head do not move the next page. */
const encodeCursor = (id: string) => Buffer.from(id).toString('base64url');
const decodeCursor = (cursor: string) => Buffer.from(cursor, 'base64url').toString();

export function notificationRoutes(app: FastifyInstance, ctx: ServiceContext): void {
  app.get<{ Querystring: { filter: 'all' | 'unread'; cursor?: string; limit: number } }>(
    '/notifications',
    { schema: { querystring: listQuery } },
    async (request) => {
      const { user } = requireUser(ctx, request);
      const { filter, cursor, limit } = request.query;
      const all = notificationsOf(ctx, user.profile.id);
      const listed = filter === 'unread' ? all.filter((n) => n.readAt === null) : all;
      let start = 0;
      if (cursor !== undefined) {
        const index = listed.findIndex((n) => n.id === decodeCursor(cursor));
        if (index < 0) throw new ApiFailure(400, 'invalid_cursor', 'Curseur de pagination invalide.');
        start = index + 1;
      }
      const items = listed.slice(start, start + limit);
      const hasMore = start + limit < listed.length;
      return {
        items,
        nextCursor: hasMore && items.length > 0 ? encodeCursor(items[items.length - 1].id) : null,
        unreadCount: all.filter((n) => n.readAt === null).length,
      };
    },
  );

  app.post<{ Params: { id: string } }>('/notifications/:id/read', async (request, reply) => {
    const { user } = requireUser(ctx, request);
    const userId = user.profile.id;
    if (!notificationsOf(ctx, userId).some((n) => n.id === request.params.id)) {
      throw failures.notFound('Cette notification est introuvable.');
    }
    const changed = markRead(ctx, userId, [request.params.id]);
    if (changed.length > 0) ctx.realtime.emitToUser(userId, 'notification:read', { ids: changed });
    return reply.code(204).send();
  });

  app.post('/notifications/read-all', async (request, reply) => {
    const { user } = requireUser(ctx, request);
    const changed = markRead(ctx, user.profile.id, 'all');
    if (changed.length > 0) ctx.realtime.emitToUser(user.profile.id, 'notification:read', { all: true });
    return reply.code(204).send();
  });

  app.get('/me/notification-preferences', async (request) => {
    const { user } = requireUser(ctx, request);
    return ctx.store.data.notificationPrefs.get(user.profile.id) ?? {};
  });

  app.put<{ Body: NotificationPrefs }>('/me/notification-preferences', { schema: { body: prefsBody } }, async (request) => {
    const { user } = requireUser(ctx, request);
    const prefs = ctx.store.data.notificationPrefs;
    const saved = { ...(prefs.get(user.profile.id) ?? {}), ...request.body };
    prefs.set(user.profile.id, saved);
    return saved;
  });
}
