// Notifications and the user's choice of how each type reaches them.
import type { TOptional } from '@sinclair/typebox';
import { CursorQuery } from './common';
import { Count, Instant, oneOf, orNull, record, Type, type Static } from './schema';
import { notificationFilters, notificationTypes } from './values';

export const NotificationType = oneOf(notificationTypes);
export type NotificationType = Static<typeof NotificationType>;

export const Notification = record({
  id: Type.String(),
  type: NotificationType,
  /** First line, bold while unread. */
  title: Type.String(),
  body: orNull(Type.String()),
  /** Interface path opened when the notification is chosen, such as /tickets/<id>. */
  link: orNull(Type.String()),
  readAt: orNull(Instant),
  createdAt: Instant,
});
export type Notification = Static<typeof Notification>;

/** Newest first; `unreadCount` is the user's unread total, the same on every page. */
export const NotificationPage = record({
  items: Type.Array(Notification),
  nextCursor: orNull(Type.String()),
  unreadCount: Count,
});
export type NotificationPage = Static<typeof NotificationPage>;

/** `filter` is "all" and `limit` 20 when not given. */
export const NotificationListQuery = Type.Object({
  filter: Type.Optional(oneOf(notificationFilters)),
  ...CursorQuery.properties,
  limit: Type.Optional(Type.Integer({ minimum: 1, maximum: 50 })),
});

export const ChannelPrefs = record({ inApp: Type.Boolean(), native: Type.Boolean(), sound: Type.Boolean() });
export type ChannelPrefs = Static<typeof ChannelPrefs>;

/** Any subset of types; a missing type has every channel on. */
export const NotificationPrefs = record(
  Object.fromEntries(notificationTypes.map((type) => [type, Type.Optional(ChannelPrefs)])) as {
    [K in NotificationType]: TOptional<typeof ChannelPrefs>;
  },
);
export type NotificationPrefs = Static<typeof NotificationPrefs>;
