// What the realtime channel's notification events do: keep the cached lists in
// step and alert the user to a pushed notification.
import type { QueryClient } from '@tanstack/react-query';
import { authorizedRequest } from '../api/client';
import { queryKeys } from '../api/queryKeys';
import { realtimeEvents } from '../realtime/realtimeEvents';
import { isPayloadObject, type RealtimeEventHandlers, type RealtimeSubscription } from '../realtime/realtimeSubscriber';
import { showToast } from '../shell/toasts/toastStore';
import { createNotificationAlert, windowIsActive } from './alerts';
import { playChime } from './chime';
import {
  insertNotification,
  markNotificationsRead,
  markNotificationsStale,
  notificationDecoder,
  prefetchNotificationPreferences,
  type Notification,
  type NotificationPrefs,
} from './notificationCache';
import { channelPrefsFor } from './preferences';
import { systemNotifier } from './systemNotifications';

export function notificationEventHandlers(
  queryClient: QueryClient,
  onNotificationPushed: (notification: Notification) => void,
): RealtimeEventHandlers {
  return {
    [realtimeEvents.NOTIFICATION_NEW](payload) {
      const decoded = notificationDecoder(payload);
      if (!decoded.ok) return;
      insertNotification(queryClient, decoded.value);
      onNotificationPushed(decoded.value);
    },
    [realtimeEvents.NOTIFICATION_READ](payload) {
      if (!isPayloadObject(payload)) return;
      const change =
        payload.all === true
          ? 'all'
          : new Set(Array.isArray(payload.ids) ? payload.ids.filter((id): id is string => typeof id === 'string') : []);
      if (!markNotificationsRead(queryClient, change)) void markNotificationsStale(queryClient);
    },
  };
}

/**
 * Prefetches the preferences as the channel opens, so a pushed notification is
 * treated without waiting; after a reconnection every list is refetched.
 */
export const notificationSubscription: RealtimeSubscription = ({ queryClient, navigate }) => {
  void prefetchNotificationPreferences(queryClient, (path) => authorizedRequest(path));
  const showSystemNotification = systemNotifier(navigate);
  const alert = createNotificationAlert({
    windowActive: windowIsActive,
    prefsFor: (notification) =>
      channelPrefsFor(queryClient.getQueryData<NotificationPrefs>(queryKeys.notifications.prefs()), notification.type),
    playChime,
    showToast(notification) {
      const link = notification.link;
      showToast({
        tone: 'info',
        title: notification.title,
        description: notification.body ?? undefined,
        onClick: link ? () => navigate(link) : undefined,
      });
    },
    showSystemNotification: (notification) => void showSystemNotification(notification),
  });
  return {
    handlers: notificationEventHandlers(queryClient, alert),
    onReconnected: () => void markNotificationsStale(queryClient),
  };
};
