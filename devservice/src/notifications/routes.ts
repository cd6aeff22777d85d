import { endpoints } from '@kestrova/contracts';
import type { FastifyInstance } from 'fastify';
import { type ServiceContext, requireUser } from '../context.ts';
import { serve } from '../endpoint.ts';
import { ApiFailure, failures } from '../errors.ts';
import { markRead, notificationsOf } from './feed.ts';

/** Cursors name the last item handed out; items added later at the head do not move the next page. */
const encodeCursor = (id: string) => Buffer.from(id).toString('base64url');
const decodeCursor = (cursor: string) => Buffer.from(cursor, 'base64url').toString();

export function notificationRoutes(app: FastifyInstance, ctx: ServiceContext): void {
  serve(app, endpoints.notifications, async (request) => {
    const { user } = requireUser(ctx, request);
    const { filter = 'all', cursor, limit = 20 } = request.query;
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
  });

  serve(app, endpoints.readNotification, async (request) => {
    const { user } = requireUser(ctx, request);
    const userId = user.profile.id;
    if (!notificationsOf(ctx, userId).some((n) => n.id === request.params.id)) {
      throw failures.notFound('Cette notification est introuvable.');
    }
    const changed = markRead(ctx, userId, [request.params.id]);
    if (changed.length > 0) ctx.realtime.emitToUser(userId, 'notification:read', { ids: changed });
  });

  serve(app, endpoints.readAllNotifications, async (request) => {
    const { user } = requireUser(ctx, request);
    const changed = markRead(ctx, user.profile.id, 'all');
    if (changed.length > 0) ctx.realtime.emitToUser(user.profile.id, 'notification:read', { all: true });
  });

  serve(app, endpoints.notificationPrefs, async (request) => {
    const { user } = requireUser(ctx, request);
    return ctx.store.data.notificationPrefs.get(user.profile.id) ?? {};
  });

  serve(app, endpoints.saveNotificationPrefs, async (request) => {
    const { user } = requireUser(ctx, request);
    const prefs = ctx.store.data.notificationPrefs;
    const saved = { ...(prefs.get(user.profile.id) ?? {}), ...request.body };
    prefs.set(user.profile.id, saved);
    return saved;
  });
}
