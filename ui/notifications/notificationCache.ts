// The notification lists and preferences as the result cache holds them, and
// the changes that realtime events and read operations make to them.
import type { InfiniteData, QueryClient } from '@tanstack/react-query';
import { boolean, nullable, record, text, type Decoder } from '../api/decode';
import { queryKeys } from '../api/queryKeys';
import type { ChannelPrefs, Notification, NotificationPage, NotificationPrefs, NotificationType } from '@kestrova/contracts';
import { notificationFilters, notificationTypes } from '@kestrova/contracts/values';

export { notificationTypes };
export type { ChannelPrefs, Notification, NotificationPage, NotificationPrefs, NotificationType } from '@kestrova/contracts';

/** Each list is kept as the sequence of pages loaded so far. */
export type NotificationListData = InfiniteData<NotificationPage, string | null>;

export const notificationDecoder: Decoder<Notification> = (input, path = '') => {
  const decoded = record<Omit<Notification, 'type'> & { type: string }>({
    id: text,
    type: text,
    title: text,
    body: nullable(text),
    link: nullable(text),
    readAt: nullable(text),
    createdAt: text,
  })(input, path);
  if (!decoded.ok) return decoded;
  // A type this version does not know is still listed, with the announcement look.
  const type = (notificationTypes as readonly string[]).includes(decoded.value.type)
    ? (decoded.value.type as NotificationType)
    : 'ANNOUNCEMENT';
  return { ok: true, value: { ...decoded.value, type } };
};

const channelPrefsDecoder = record<ChannelPrefs>({ inApp: boolean, native: boolean, sound: boolean });

/** Keeps the entries of known types that are well formed; anything else falls back to the defaults. */
export const notificationPrefsDecoder: Decoder<NotificationPrefs> = (input, path = '') => {
  if (typeof input !== 'object' || input === null || Array.isArray(input)) return { ok: false, error: `${path || '$'}: objet attendu` };
  const prefs: NotificationPrefs = {};
  for (const type of notificationTypes) {
    const entry = channelPrefsDecoder((input as Record<string, unknown>)[type]);
    if (entry.ok) prefs[type] = entry.value;
  }
  return { ok: true, value: prefs };
};

function cachedLists(queryClient: QueryClient) {
  return notificationFilters
    .map((filter) => ({ key: queryKeys.notifications.list(filter), data: queryClient.getQueryData<NotificationListData>(queryKeys.notifications.list(filter)) }))
    .filter((list): list is { key: ReturnType<typeof queryKeys.notifications.list>; data: NotificationListData } => list.data !== undefined);
}

/** Puts a new notification at the head of every cached list that does not hold it yet. */
export function insertNotification(queryClient: QueryClient, notification: Notification): void {
  for (const { key, data } of cachedLists(queryClient)) {
    const [first, ...rest] = data.pages;
    if (!first) continue;
    if (data.pages.some((page) => page.items.some((item) => item.id === notification.id))) continue;
    const unreadCount = first.unreadCount + (notification.readAt === null ? 1 : 0);
    queryClient.setQueryData<NotificationListData>(key, {
      ...data,
      pages: [{ ...first, items: [notification, ...first.items], unreadCount }, ...rest],
    });
  }
}

export type ReadChange = 'all' | ReadonlySet<string>;

/**
 * Marks notifications read in every cached list. False when an id was missing
 * from a cached list: the caller then refetches to learn the truth.
 */
export function markNotificationsRead(queryClient: QueryClient, change: ReadChange, now: Date = new Date()): boolean {
  const readAt = now.toISOString();
  let everyIdFound = true;
  for (const { key, data } of cachedLists(queryClient)) {
    const missing = change === 'all' ? new Set<string>() : new Set(change);
    let newlyRead = 0;
    const pages = data.pages.map((page) => ({
      ...page,
      items: page.items.map((item) => {
        if (change !== 'all' && !missing.delete(item.id)) return item;
        if (item.readAt !== null) return item;
        newlyRead += 1;
        return { ...item, readAt };
      }),
    }));
    if (pages[0]) pages[0].unreadCount = change === 'all' ? 0 : Math.max(pages[0].unreadCount - newlyRead, 0);
    if (missing.size > 0) everyIdFound = false;
    queryClient.setQueryData<NotificationListData>(key, { ...data, pages });
  }
  return everyIdFound;
}

export function markNotificationsStale(queryClient: QueryClient): Promise<void> {
  return queryClient.invalidateQueries({ queryKey: queryKeys.notifications.all() });
}

/** Loads the preferences ahead, so a pushed notification is treated without waiting. */
export function prefetchNotificationPreferences(
  queryClient: QueryClient,
  request: (path: string) => Promise<unknown>,
): Promise<void> {
  return queryClient.prefetchQuery({
    queryKey: queryKeys.notifications.prefs(),
    queryFn: async () => {
      const decoded = notificationPrefsDecoder(await request('/me/notification-preferences'));
      if (!decoded.ok) throw new Error(decoded.error);
      return decoded.value;
    },
    staleTime: Infinity,
  });
}
