import { QueryClient } from '@tanstack/react-query';
import { vi } from 'vitest';
import type { RealtimeEventName } from '../realtime/realtimeEvents';
import type { RealtimeSubscription } from '../realtime/realtimeSubscriber';

/** A feature's realtime subscriber over a fresh result cache; `emit` plays the service. */
export function realtimeProbe(subscribe: RealtimeSubscription) {
  const queryClient = new QueryClient();
  const navigate = vi.fn();
  const subscriber = subscribe({ queryClient, navigate });
  return {
    queryClient,
    navigate,
    subscriber,
    emit(event: RealtimeEventName, payload: unknown) {
      const handle = subscriber.handlers[event];
      if (!handle) throw new Error(`${event} is not handled`);
      handle(payload);
    },
    stale: (key: readonly unknown[]) => queryClient.getQueryState(key)?.isInvalidated ?? false,
    seed: (key: readonly unknown[], data: unknown = {}) => queryClient.setQueryData(key, data),
  };
}
