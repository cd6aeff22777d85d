import { endpoints } from '@kestrova/contracts';
import type { FastifyInstance } from 'fastify';
import { type ServiceContext, requireUser } from '../context.ts';
import { cursorPage } from '../cursorPage.ts';
import { serve } from '../endpoint.ts';
import { failures } from '../errors.ts';
import { markRead, notificationsOf } from './feed.ts';

export function notificationRoutes(app: FastifyInstance, ctx: ServiceContext): void {
  serve(app, endpoints.notifications, async (request) => {
    const { user } = requireUser(ctx, request);
    const { filter = 'all', cursor, limit = 20 } = request.query;
    const all = notificationsOf(ctx, user.profile.id);
    const listed = filter === 'unread' ? all.filter((n) => n.readAt === null) : all;
    return { ...cursorPage(listed, cursor, limit), unreadCount: all.filter((n) => n.readAt === null).length };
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
