import type { Order, OrderStatus, Wallet } from './records';

/**
 * Answers and pushed events can cross: of two copies of the wallet, the one
 * with more movements is the newer, so a late copy never moves the balance back.
 */
export function newerWallet(current: Wallet | undefined, incoming: Wallet): Wallet {
  return current !== undefined && current.revision > incoming.revision ? current : incoming;
}

// An order only moves forward: pending, then settled, then (once paid) refunded.
const stage: Record<OrderStatus, number> = { PENDING: 0, PAID: 1, FAILED: 1, CANCELLED: 1, REFUNDED: 2 };

/** A late copy of an order from an earlier stage never takes the place of a later one. */
export function newerOrder(current: Order | undefined, incoming: Order): Order {
  return current !== undefined && stage[current.status] > stage[incoming.status] ? current : incoming;
}
