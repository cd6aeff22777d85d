import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { createApiClient } from './client';
import { createConnectivityWatch } from './connectivity';

function fakeManager() {
  let online = true;
  const changes: boolean[] = [];
  return {
    changes,
    isOnline: () => online,
    setOnline(next: boolean) {
      online = next;
      changes.push(next);
    },
  };
}

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

describe('connectivity watch', () => {
  it('goes offline once, probes until the service answers, then stops probing', async () => {
    const manager = fakeManager();
    const probe = vi.fn().mockRejectedValueOnce(new TypeError('refused')).mockRejectedValueOnce(new TypeError('refused')).mockResolvedValue(undefined);
    const watch = createConnectivityWatch({ probe, manager, intervalMs: 1000 });
    watch.unreachable();
    watch.unreachable();
    expect(manager.changes).toEqual([false]);
    await vi.advanceTimersByTimeAsync(3000);
    expect(probe).toHaveBeenCalledTimes(3);
    expect(manager.changes).toEqual([false, true]);
    await vi.advanceTimersByTimeAsync(10_000);
    expect(probe).toHaveBeenCalledTimes(3);
  });

  it('comes back at once when any call gets an answer, without waiting for the probe', async () => {
    const manager = fakeManager();
    const probe = vi.fn().mockRejectedValue(new TypeError('refused'));
    const watch = createConnectivityWatch({ probe, manager, intervalMs: 1000 });
    watch.unreachable();
    watch.answered();
    expect(manager.isOnline()).toBe(true);
    await vi.advanceTimersByTimeAsync(5000);
    expect(probe).not.toHaveBeenCalled();
  });

  it('probes right away on request, sharing a probe already running', async () => {
    const manager = fakeManager();
    let answer: () => void = () => undefined;
    const probe = vi.fn(() => new Promise<void>((resolve) => (answer = resolve)));
    const watch = createConnectivityWatch({ probe, manager, intervalMs: 60_000 });
    watch.unreachable();
    const first = watch.retryNow();
    const second = watch.retryNow();
    answer();
    await Promise.all([first, second]);
    expect(probe).toHaveBeenCalledTimes(1);
    expect(manager.isOnline()).toBe(true);
  });

  it.each([
    ['an outage while the page makes no call goes offline and keeps probing', false, [false, true]],
    ['a service that still answers stays online', true, []],
  ])('checks on a hint: %s', async (_case, answers, changes) => {
    const manager = fakeManager();
    const probe = answers ? vi.fn().mockResolvedValue(undefined) : vi.fn().mockRejectedValueOnce(new TypeError('refused')).mockResolvedValue(undefined);
    const watch = createConnectivityWatch({ probe, manager, intervalMs: 1000 });
    await watch.checkNow();
    await vi.advanceTimersByTimeAsync(1500);
    expect(manager.changes).toEqual(changes);
  });
});

describe('API client and connectivity', () => {
  it.each([
    ['a refused connection', () => Promise.reject(new TypeError('Failed to fetch')), undefined, ['unreachable']],
    ['an error answer', () => Promise.resolve(new Response('{}', { status: 503 })), undefined, ['answered']],
    ['an abandoned call', () => Promise.reject(new DOMException('aborted', 'AbortError')), 'abort', []],
  ] as const)('reports %s', async (_case, fetchResult, abort, expected) => {
    const events: string[] = [];
    const client = createApiClient({
      baseUrl: 'http://service.test',
      fetch: fetchResult as unknown as typeof fetch,
      connectivity: { answered: () => events.push('answered'), unreachable: () => events.push('unreachable') },
    });
    const controller = new AbortController();
    if (abort) controller.abort();
    await client.apiRequest('/servers', { signal: controller.signal }).catch(() => undefined);
    expect(events).toEqual(expected);
  });
});
