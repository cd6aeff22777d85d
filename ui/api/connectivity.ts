import { onlineManager } from '@tanstack/react-query';
import { useSyncExternalStore } from 'react';

/** What the API client tells about each call: an answer came back, or nothing did. */
export interface ConnectivityObserver {
  answered(): void;
  unreachable(): void;
}

export interface ConnectivityWatchOptions {
  /** Resolves when the service gave any HTTP answer; rejects when nothing came back. */
  probe: () => Promise<void>;
  /** Where the state lives; TanStack's manager pauses queries and retries while offline. */
  manager?: Pick<typeof onlineManager, 'isOnline' | 'setOnline'>;
  intervalMs?: number;
}

export interface ConnectivityWatch extends ConnectivityObserver {
  /** Probes at once instead of waiting for the next round. */
  retryNow(): Promise<void>;
  /** Something suggests the service went away (the realtime channel dropped): probe now, even while online. */
  checkNow(): Promise<void>;
  stop(): void;
}

/**
 * Follows whether the community service answers. A call that gets no answer marks
 * it unreachable; from then on a light probe runs every few seconds until one
 * answers. Offline, queries keep their cached data and their fetches and retries
 * wait; back online, they resume and refetch what went stale, so nothing needs a
 * reload and no page shows a failure for an outage.
 */
export function createConnectivityWatch({ probe, manager = onlineManager, intervalMs = 5000 }: ConnectivityWatchOptions): ConnectivityWatch {
  let timer: ReturnType<typeof setTimeout> | undefined;
  let probing: Promise<void> | null = null;

  const cancelTimer = () => {
    if (timer !== undefined) clearTimeout(timer);
    timer = undefined;
  };
  const schedule = () => {
    cancelTimer();
    timer = setTimeout(() => void runProbe(), intervalMs);
  };
  const answered = () => {
    cancelTimer();
    if (!manager.isOnline()) manager.setOnline(true);
  };
  function runProbe(): Promise<void> {
    probing ??= probe()
      .then(answered, () => {
        if (!manager.isOnline()) schedule();
      })
      .finally(() => {
        probing = null;
      });
    return probing;
  }

  return {
    answered,
    unreachable() {
      if (!manager.isOnline()) return;
      manager.setOnline(false);
      schedule();
    },
    retryNow: () => (manager.isOnline() ? Promise.resolve() : runProbe()),
    checkNow: () =>
      manager.isOnline()
        ? probe().then(answered, () => {
            if (manager.isOnline()) {
              manager.setOnline(false);
              schedule();
            }
          })
        : runProbe(),
    stop: cancelTimer,
  };
}

// The interface decides reachability itself: the browser's online events say
// nothing about the community service.
onlineManager.setEventListener(() => undefined);

const subscribe = (onChange: () => void) => onlineManager.subscribe(onChange);

/** Whether the community service answers; false while it cannot be reached. */
export function useServiceReachable(): boolean {
  return useSyncExternalStore(subscribe, () => onlineManager.isOnline());
}
