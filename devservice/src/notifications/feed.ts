import { type ServiceContext, isoNow } from '../context.ts';
import type { Notification, NotificationType } from '@kestrova/contracts';

export interface NotificationDraft {
  type: NotificationType;
  title: string;
  body?: string | null;
  link?: string | null;
}

export function notificationsOf(ctx: ServiceContext, userId: string): Notification[] {
  const all = ctx.store.data.notifications;
  let list = all.get(userId);
  if (!list) {
    list = [];
    all.set(userId, list);
  }
  return list;
}

/** Adds a notification at the head of the user's feed and pushes it to their connections. */
export function createNotification(ctx: ServiceContext, userId: string, draft: NotificationDraft): Notification {
  const notification: Notification = {
    id: ctx.store.newId('ntf'),
    type: draft.type,
    title: draft.title,
    body: draft.body ?? null,
    link: draft.link ?? null,
    readAt: null,
    createdAt: isoNow(ctx),
  };
  notificationsOf(ctx, userId).unshift(notification);
  ctx.realtime.emitToUser(userId, 'notification:new', notification);
  return notification;
}

/** Marks the given notifications (or all) read; answers the ids that changed. */
export function markRead(ctx: ServiceContext, userId: string, ids: 'all' | string[]): string[] {
  const now = isoNow(ctx);
  const changed: string[] = [];
  for (const notification of notificationsOf(ctx, userId)) {
    if (notification.readAt === null && (ids === 'all' || ids.includes(notification.id))) {
      notification.readAt = now;
      changed.push(notification.id);
    }
  }
  return changed;
}
