import { QueryClient, QueryClientProvider } from '@tanstack/react-query';
import { act, renderHook, waitFor } from '@testing-library/react';
import { http, HttpResponse } from 'msw';
import type { ReactNode } from 'react';
import { describe, expect, it } from 'vitest';
import { apiBaseUrl } from '../config/buildSettings';
import { server } from '../test/server';
import { insertNotification, type Notification } from './notificationCache';
import { listedItems, markAllRead, useNotificationList, useUnreadCount } from './notificationLists';

function notification(id: string, readAt: string | null = null): Notification {
  return { id, type: 'ANNOUNCEMENT', title: `n ${id}`, body: null, link: null, readAt, createdAt: '2026-03-02T10:00:00Z' };
}

/** A feed paged by cursor (the id of the last item handed out), newest first. */
function serveFeed(feed: Notification[]) {
  server.use(
    http.get(`${apiBaseUrl}/notifications`, ({ request }) => {
      const url = new URL(request.url);
      const cursor = url.searchParams.get('cursor');
      const limit = Number(url.searchParams.get('limit'));
      const start = cursor === null ? 0 : feed.findIndex((n) => n.id === cursor) + 1;
      const items = feed.slice(start, start + limit);
      const more = start + limit < feed.length;
      return HttpResponse.json({ items, nextCursor: more ? items.at(-1)!.id : null, unreadCount: feed.filter((n) => n.readAt === null).length });
    }),
  );
}

function withCache() {
  const queryClient = new QueryClient({ defaultOptions: { queries: { retry: false } } });
  const wrapper = ({ children }: { children: ReactNode }) => <QueryClientProvider client={queryClient}>{children}</QueryClientProvider>;
  return { queryClient, wrapper };
}

describe('notification lists', () => {
  it('pages with the cursor and lists each item once when a push arrives between pages', async () => {
    const feed = Array.from({ length: 25 }, (_, i) => notification(`n${String(25 - i).padStart(2, '0')}`, i < 3 ? null : '2026-03-02T11:00:00Z'));
    serveFeed(feed);
    const { queryClient, wrapper } = withCache();
    const { result } = renderHook(() => useNotificationList('all'), { wrapper });
    await waitFor(() => expect(result.current.data?.pages).toHaveLength(1));
    expect(result.current.data?.pages[0]?.items).toHaveLength(20);

    const pushed = notification('n26');
    feed.unshift(pushed);
    act(() => insertNotification(queryClient, pushed));
    await act(() => result.current.fetchNextPage());
    // The cache tells its observers on a zero-delay timer, which may fire after
    // the page's promise has settled: wait for the render that shows it.
    await waitFor(() => expect(result.current.data?.pages).toHaveLength(2));

    const ids = listedItems(result.current.data).map((n) => n.id);
    expect(ids).toHaveLength(26);
    expect(new Set(ids).size).toBe(26);
    expect(ids[0]).toBe('n26');
    expect(ids.at(-1)).toBe('n01');
    expect(result.current.hasNextPage).toBe(false);
  });

  it('counts a push that arrives while mark-all is on its way', async () => {
    const feed = [notification('a'), notification('b')];
    serveFeed(feed);
    let answer!: () => void;
    server.use(http.post(`${apiBaseUrl}/notifications/read-all`, () => new Promise<Response>((resolve) => (answer = () => resolve(new HttpResponse(null, { status: 204 }))))));
    const { queryClient, wrapper } = withCache();
    const { result } = renderHook(() => ({ count: useUnreadCount(), list: useNotificationList('all') }), { wrapper });
    await waitFor(() => expect(result.current.count).toBe(2));

    let marking!: Promise<void>;
    act(() => {
      marking = markAllRead(queryClient);
    });
    await waitFor(() => expect(result.current.count).toBe(0));
    act(() => insertNotification(queryClient, notification('c')));
    await waitFor(() => expect(result.current.count).toBe(1));
    await waitFor(() => expect(answer).toBeDefined());
    await act(async () => {
      answer();
      await marking;
    });
    expect(result.current.count).toBe(1);
    expect(listedItems(result.current.list.data).map((n) => [n.id, n.readAt === null])).toEqual([
      ['c', true],
      ['a', false],
      ['b', false],
    ]);
  });

  it('refetches the lists when the service refuses mark-all', async () => {
    const feed = [notification('a')];
    serveFeed(feed);
    server.use(http.post(`${apiBaseUrl}/notifications/read-all`, () => HttpResponse.json({ error: 'internal', message: 'Erreur' }, { status: 500 })));
    const { queryClient, wrapper } = withCache();
    const { result } = renderHook(() => useUnreadCount(), { wrapper });
    await waitFor(() => expect(result.current).toBe(1));
    await act(() => markAllRead(queryClient));
    // The refetch brings back what the service holds.
    await waitFor(() => expect(result.current).toBe(1));
  });
});
