// The notification calls of the community service, decoded at the boundary.
import { authorizedRequest } from '../api/client';
import { decodeOrThrow, integerAtLeast, list, nullable, record, text } from '../api/decode';
import { pathSegment, queryString } from '../api/queryString';
import {
  notificationDecoder,
  notificationPrefsDecoder,
  type NotificationPage,
  type NotificationPrefs,
} from './notificationCache';

export type NotificationFilter = 'all' | 'unread';

/** The interface always asks for pages of 20. */
export const notificationPageSize = 20;

const pageDecoder = record<NotificationPage>({
  items: list(notificationDecoder),
  nextCursor: nullable(text),
  unreadCount: integerAtLeast(0),
});

export async function fetchNotificationPage(filter: NotificationFilter, cursor: string | null): Promise<NotificationPage> {
  const query = queryString([
    ['filter', filter],
    ['limit', notificationPageSize],
    ['cursor', cursor],
  ]);
  return decodeOrThrow(pageDecoder, await authorizedRequest(`/notifications${query}`));
}

export async function postNotificationRead(id: string): Promise<void> {
  await authorizedRequest(`/notifications/${pathSegment(id)}/read`, { method: 'POST' });
}

export async function postAllNotificationsRead(): Promise<void> {
  await authorizedRequest('/notifications/read-all', { method: 'POST' });
}

export async function fetchNotificationPrefs(): Promise<NotificationPrefs> {
  return decodeOrThrow(notificationPrefsDecoder, await authorizedRequest('/me/notification-preferences'));
}

export async function putNotificationPrefs(prefs: NotificationPrefs): Promise<NotificationPrefs> {
  const saved = await authorizedRequest('/me/notification-preferences', { method: 'PUT', body: JSON.stringify(prefs) });
  return decodeOrThrow(notificationPrefsDecoder, saved);
}
