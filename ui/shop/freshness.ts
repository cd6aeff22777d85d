import type { Order, OrderStatus } from './records';

// Answers and pushed events can cross. A wallet copy carries nothing that dates it, so the last one
// received stands; an order only moves forward: pending, then settled, then (once paid) refunded.
const stage: Record<OrderStatus, number> = { PENDING: 0, PAID: 1, FAILED: 1, CANCELLED: 1, REFUNDED: 2 };

/** A late copy of an order from an earlier stage never takes the place of a later one. */
export function newerOrder(current: Order | undefined, incoming: Order): Order {
  return current !== undefined && stage[current.status] > stage[incoming.status] ? current : incoming;
}
