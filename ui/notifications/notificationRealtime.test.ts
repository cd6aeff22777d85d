import { http, HttpResponse } from 'msw';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { queryKeys } from '../api/queryKeys';
import { apiBaseUrl } from '../config/buildSettings';
import { toastStore } from '../shell/toasts/toastStore';
import { realtimeProbe } from '../test/realtimeProbe';
import { server } from '../test/server';
import type { Notification, NotificationListData } from './notificationCache';
import { notificationEventHandlers, notificationSubscription } from './notificationRealtime';

function notification(id: string, readAt: string | null = null): Notification {
  return { id, type: 'TICKET_REPLY', title: `n ${id}`, body: null, link: null, readAt, createdAt: '2026-03-02T10:00:00Z' };
}

function list(items: Notification[], unreadCount: number): NotificationListData {
  return { pages: [{ items, nextCursor: null, unreadCount }], pageParams: [null] };
}

function setup() {
  const pushed = vi.fn();
  return { ...realtimeProbe(({ queryClient }) => ({ handlers: notificationEventHandlers(queryClient, pushed) })), pushed };
}

describe('notification events', () => {
  it('inserts a pushed notification once in each cached list and counts it only while unread', () => {
    const { queryClient, emit, pushed } = setup();
    queryClient.setQueryData(queryKeys.notifications.list('all'), list([notification('a')], 1));
    queryClient.setQueryData(queryKeys.notifications.list('unread'), list([notification('a')], 1));

    emit('notification:new', notification('b'));
    emit('notification:new', notification('b'));
    emit('notification:new', notification('c', '2026-03-02T11:00:00Z'));

    for (const filter of ['all', 'unread'] as const) {
      const page = queryClient.getQueryData<NotificationListData>(queryKeys.notifications.list(filter))?.pages[0];
      expect(page?.items.map((item) => item.id)).toEqual(['c', 'b', 'a']);
      expect(page?.unreadCount).toBe(2);
    }
    expect(pushed).toHaveBeenCalledTimes(3);
  });

  it.each([
    { name: 'known ids are marked read', payload: { ids: ['a'] }, unread: 0, stale: false },
    { name: 'an id no list holds marks the lists stale', payload: { ids: ['a', 'zz'] }, unread: 0, stale: true },
    { name: 'all marks everything read', payload: { all: true }, unread: 0, stale: false },
  ])('notification:read: $name', ({ payload, unread, stale: expectStale }) => {
    const { queryClient, emit, stale } = setup();
    queryClient.setQueryData(queryKeys.notifications.list('all'), list([notification('a'), notification('b', '2026-03-02T10:00:00Z')], 1));
    emit('notification:read', payload);
    const page = queryClient.getQueryData<NotificationListData>(queryKeys.notifications.list('all'))?.pages[0];
    expect(page?.unreadCount).toBe(unread);
    expect(page?.items[0]?.readAt).not.toBeNull();
    expect(stale(queryKeys.notifications.list('all'))).toBe(expectStale);
  });

  it('never counts below zero when the service and the cache disagree', () => {
    const { queryClient, emit } = setup();
    queryClient.setQueryData(queryKeys.notifications.list('all'), list([notification('a'), notification('b')], 1));
    emit('notification:read', { ids: ['a', 'b'] });
    expect(queryClient.getQueryData<NotificationListData>(queryKeys.notifications.list('all'))?.pages[0]?.unreadCount).toBe(0);
  });
});

describe('notification subscription', () => {
  afterEach(() => {
    vi.restoreAllMocks();
    toastStore.setState({ toasts: [] });
  });

  it('prefetches the preferences, alerts with a toast leading to the link, and catches up after a reconnection', async () => {
    const prefsRequested = vi.fn();
    server.use(
      http.get(`${apiBaseUrl}/me/notification-preferences`, () => {
        prefsRequested();
        return HttpResponse.json({});
      }),
    );
    vi.spyOn(document, 'hasFocus').mockReturnValue(true);
    const { queryClient, emit, navigate, stale, subscriber } = realtimeProbe(notificationSubscription);
    await vi.waitFor(() => expect(prefsRequested).toHaveBeenCalledOnce());

    emit('notification:new', { ...notification('a'), title: 'Ticket répondu', link: '/tickets/t1' });
    const [toast] = toastStore.getState().toasts;
    expect(toast?.title).toBe('Ticket répondu');
    toast?.onClick?.();
    expect(navigate).toHaveBeenCalledWith('/tickets/t1');

    queryClient.setQueryData(queryKeys.notifications.list('all'), list([], 0));
    subscriber.onReconnected?.();
    expect(stale(queryKeys.notifications.list('all'))).toBe(true);
  });
});
