// The two cached lists (every page loaded so far), the unread count the bell
// shows, and the read operations: the cache changes first, then the service is told.
import { useInfiniteQuery, useQueryClient, type QueryClient } from '@tanstack/react-query';
import { queryKeys } from '../api/queryKeys';
import { fetchNotificationPage, postAllNotificationsRead, postNotificationRead, type NotificationFilter } from './notificationApi';
import { markNotificationsRead, markNotificationsStale, type Notification, type NotificationListData } from './notificationCache';

export function useNotificationList(filter: NotificationFilter, enabled = true) {
  return useInfiniteQuery({
    queryKey: queryKeys.notifications.list(filter),
    queryFn: ({ pageParam }) => fetchNotificationPage(filter, pageParam),
    initialPageParam: null as string | null,
    getNextPageParam: (last) => last.nextCursor,
    // Events and the read operations keep the lists current.
    staleTime: Infinity,
    enabled,
  });
}

/** The user's unread total as the first page of the "all" list gives it; 0 until it has loaded. */
export function useUnreadCount(): number {
  return useNotificationList('all').data?.pages[0]?.unreadCount ?? 0;
}

/** Every loaded item in order, each id once (a pushed item may also come back in a later page). */
export function listedItems(data: Pick<NotificationListData, 'pages'> | undefined): Notification[] {
  const seen = new Set<string>();
  const items: Notification[] = [];
  for (const page of data?.pages ?? []) {
    for (const item of page.items) {
      if (seen.has(item.id)) continue;
      seen.add(item.id);
      items.push(item);
    }
  }
  return items;
}

export async function markOneRead(queryClient: QueryClient, id: string): Promise<void> {
  markNotificationsRead(queryClient, new Set([id]));
  await postNotificationRead(id).catch(() => markNotificationsStale(queryClient));
}

export async function markAllRead(queryClient: QueryClient): Promise<void> {
  markNotificationsRead(queryClient, 'all');
  await postAllNotificationsRead().catch(() => markNotificationsStale(queryClient));
}

/** Closing the centre drops the unread list, so it is fetched afresh next time. */
export function dropUnreadList(queryClient: QueryClient): void {
  queryClient.removeQueries({ queryKey: queryKeys.notifications.list('unread'), exact: true });
}

export function useNotificationActions() {
  const queryClient = useQueryClient();
  return {
    markOneRead: (id: string) => markOneRead(queryClient, id),
    markAllRead: () => markAllRead(queryClient),
    dropUnreadList: () => dropUnreadList(queryClient),
  };
}
