// What each pushed event does to the result cache. Handlers never call the
// service themselves: marking a result stale lets the screens showing it refetch.
import type { QueryClient } from '@tanstack/react-query';
import { queryKeys } from '../api/queryKeys';
import {
  insertNotification,
  markNotificationsRead,
  markNotificationsStale,
  notificationDecoder,
  type Notification,
} from '../notifications/notificationCache';
import { realtimeEvents, type RealtimeEventName } from './realtimeEvents';

export type RealtimeHandlers = Record<RealtimeEventName, (payload: unknown) => void>;

function isObject(value: unknown): value is Record<string, unknown> {
  return typeof value === 'object' && value !== null && !Array.isArray(value);
}

export function createRealtimeHandlers(
  queryClient: QueryClient,
  onNotificationPushed: (notification: Notification) => void,
): RealtimeHandlers {
  return {
    [realtimeEvents.NOTIFICATION_NEW](payload) {
      const decoded = notificationDecoder(payload);
      if (!decoded.ok) return;
      insertNotification(queryClient, decoded.value);
      onNotificationPushed(decoded.value);
    },
    [realtimeEvents.NOTIFICATION_READ](payload) {
      if (!isObject(payload)) return;
      const change =
        payload.all === true
          ? 'all'
          : new Set(Array.isArray(payload.ids) ? payload.ids.filter((id): id is string => typeof id === 'string') : []);
      if (!markNotificationsRead(queryClient, change)) void markNotificationsStale(queryClient);
    },
    [realtimeEvents.ORDER_UPDATED](payload) {
      if (!isObject(payload) || typeof payload.id !== 'string') return;
      // Created even when no screen has loaded it, so opening the order shows the pushed state.
      queryClient.setQueryData(queryKeys.shop.order(payload.id), payload);
      void queryClient.invalidateQueries({ queryKey: queryKeys.shop.orders(), exact: true });
    },
    [realtimeEvents.WALLET_UPDATED](payload) {
      if (!isObject(payload) || !Number.isInteger(payload.balance)) return;
      queryClient.setQueryData(queryKeys.wallet.all(), payload);
      void queryClient.invalidateQueries({ queryKey: queryKeys.wallet.history() });
    },
    [realtimeEvents.TICKET_UPDATED](payload) {
      void queryClient.invalidateQueries({ queryKey: queryKeys.tickets.mine() });
      void queryClient.invalidateQueries({ queryKey: queryKeys.tickets.staffAll() });
      void queryClient.invalidateQueries({ queryKey: queryKeys.tickets.summary() });
      const ticketId = isObject(payload) ? payload.ticketId : undefined;
      if (typeof ticketId === 'string' && ticketId !== '') {
        void queryClient.invalidateQueries({ queryKey: queryKeys.tickets.detail(ticketId) });
      }
    },
  };
}
