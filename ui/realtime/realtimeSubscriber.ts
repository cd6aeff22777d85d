// How a feature takes part in the realtime channel. The channel knows the
// events and the connection; what an event does belongs to the feature that
// handles it, wired in by the composition root.
import type { QueryClient } from '@tanstack/react-query';
import type { RealtimeEventName } from './realtimeEvents';

export type RealtimeEventHandlers = Partial<Record<RealtimeEventName, (payload: unknown) => void>>;

export interface RealtimeSubscriber {
  handlers: RealtimeEventHandlers;
  /** Every connection after the first: catch up what was missed meanwhile. */
  onReconnected?(): void;
}

/** What handlers act on: the result cache, and the location for a click on what they show. */
export interface RealtimeContext {
  queryClient: QueryClient;
  navigate(path: string): void;
}

/** Called when the channel opens for a signed-in user; may start work of its own, such as a prefetch. */
export type RealtimeSubscription = (context: RealtimeContext) => RealtimeSubscriber;

/** Payloads come from the network: handlers check their shape before use. */
export function isPayloadObject(value: unknown): value is Record<string, unknown> {
  return typeof value === 'object' && value !== null && !Array.isArray(value);
}
