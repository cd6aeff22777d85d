import { QueryClient } from '@tanstack/react-query';
import { describe, expect, it, vi } from 'vitest';
import { queryKeys } from '../api/queryKeys';
import type { Notification, NotificationListData } from '../notifications/notificationCache';
import { createRealtimeHandlers } from './realtimeHandlers';

function notification(id: string, readAt: string | null = null): Notification {
  return { id, type: 'TICKET_REPLY', title: `n ${id}`, body: null, link: null, readAt, createdAt: '2026-03-02T10:00:00Z' };
}

function list(items: Notification[], unreadCount: number): NotificationListData {
  return { pages: [{ items, nextCursor: null, unreadCount }], pageParams: [null] };
}

function setup() {
  const queryClient = new QueryClient();
  const pushed = vi.fn();
  const handlers = createRealtimeHandlers(queryClient, pushed);
  const stale = (key: readonly unknown[]) => queryClient.getQueryState(key)?.isInvalidated ?? false;
  const seed = (key: readonly unknown[], data: unknown = {}) => queryClient.setQueryData(key, data);
  return { queryClient, handlers, pushed, stale, seed };
}

describe('realtime handlers', () => {
  it('inserts a pushed notification once in each cached list and counts it only while unread', () => {
    const { queryClient, handlers, pushed } = setup();
    queryClient.setQueryData(queryKeys.notifications.list('all'), list([notification('a')], 1));
    queryClient.setQueryData(queryKeys.notifications.list('unread'), list([notification('a')], 1));

    handlers['notification:new'](notification('b'));
    handlers['notification:new'](notification('b'));
    handlers['notification:new'](notification('c', '2026-03-02T11:00:00Z'));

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
    const { queryClient, handlers, stale } = setup();
    queryClient.setQueryData(queryKeys.notifications.list('all'), list([notification('a'), notification('b', '2026-03-02T10:00:00Z')], 1));
    handlers['notification:read'](payload);
    const page = queryClient.getQueryData<NotificationListData>(queryKeys.notifications.list('all'))?.pages[0];
    expect(page?.unreadCount).toBe(unread);
    expect(page?.items[0]?.readAt).not.toBeNull();
    expect(stale(queryKeys.notifications.list('all'))).toBe(expectStale);
  });

  it('never counts below zero when the service and the cache disagree', () => {
    const { queryClient, handlers } = setup();
    queryClient.setQueryData(queryKeys.notifications.list('all'), list([notification('a'), notification('b')], 1));
    handlers['notification:read']({ ids: ['a', 'b'] });
    expect(queryClient.getQueryData<NotificationListData>(queryKeys.notifications.list('all'))?.pages[0]?.unreadCount).toBe(0);
  });

  it('creates the entry of an order no screen has loaded and marks only the exact order list stale', () => {
    const { queryClient, handlers, stale, seed } = setup();
    seed(queryKeys.shop.orders(), []);
    seed(['shop', 'overview']);
    const order = { id: 'ord-1', status: 'PAID' };
    handlers['order:updated'](order);
    expect(queryClient.getQueryData(queryKeys.shop.order('ord-1'))).toEqual(order);
    expect(stale(queryKeys.shop.orders())).toBe(true);
    expect(stale(['shop', 'overview'])).toBe(false);
    expect(stale(queryKeys.shop.order('ord-1'))).toBe(false);
  });

  it('replaces the wallet and marks its history stale', () => {
    const { queryClient, handlers, stale, seed } = setup();
    seed(queryKeys.wallet.all(), { balance: 1 });
    seed(queryKeys.wallet.history());
    handlers['wallet:updated']({ balance: 250 });
    expect(queryClient.getQueryData(queryKeys.wallet.all())).toEqual({ balance: 250 });
    expect(stale(queryKeys.wallet.all())).toBe(false);
    expect(stale(queryKeys.wallet.history())).toBe(true);
  });

  it.each([
    { payload: { ticketId: 't1' }, detailStale: true },
    { payload: {}, detailStale: false },
  ])('ticket:updated $payload marks the lists and the summary stale', ({ payload, detailStale }) => {
    const { handlers, stale, seed } = setup();
    const keys = [queryKeys.tickets.mine(), queryKeys.tickets.staff({ status: 'OPEN' }), queryKeys.tickets.summary()];
    for (const key of [...keys, queryKeys.tickets.detail('t1'), queryKeys.tickets.categories()]) seed(key);
    handlers['ticket:updated'](payload);
    for (const key of keys) expect(stale(key)).toBe(true);
    expect(stale(queryKeys.tickets.detail('t1'))).toBe(detailStale);
    expect(stale(queryKeys.tickets.categories())).toBe(false);
  });
});
