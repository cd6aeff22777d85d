import type { CheckoutSession, CoinPack, Order, OrderStatus, Wallet } from '@kestrova/contracts';
import { randomToken } from '../crypto.ts';
import { failures, ok, refused, type Result } from '../errors.ts';
import type { Ledgers } from './ledger.ts';

/** What can happen to an order: the payment page's outcomes, the player, the clock and support. */
export type OrderEvent = 'paid' | 'refused' | 'abandoned' | 'cancelled' | 'expired' | 'refunded';

const transitions: Record<OrderStatus, Partial<Record<OrderEvent, OrderStatus>>> = {
  PENDING: { paid: 'PAID', refused: 'FAILED', abandoned: 'CANCELLED', cancelled: 'CANCELLED', expired: 'CANCELLED' },
  PAID: { refunded: 'REFUNDED' },
  FAILED: {},
  CANCELLED: {},
  REFUNDED: {},
};

/** The status an event leads to, or null when it changes nothing (a repeated or late event). */
export function nextStatus(status: OrderStatus, event: OrderEvent): OrderStatus | null {
  return transitions[status][event] ?? null;
}

export const CHECKOUT_TTL_MS = 30 * 60_000;

export type ReturnTo = 'app' | 'web';

export interface OrderRecord {
  order: Order;
  userId: string;
  packId: string;
  returnTo: ReturnTo;
  /** Names the payment page; unguessable, so the page needs no sign-in. */
  payToken: string;
  /** Where the payment page sends the browser back. */
  returnUrl: string;
  /** As first answered; a repeated checkout gets it again. */
  session: CheckoutSession;
}

export interface CheckoutInput {
  userId: string;
  pack: CoinPack;
  returnTo: ReturnTo;
  now: number;
  payUrl(token: string): string;
  returnUrl(orderId: string): string;
}

export interface Applied {
  record: OrderRecord;
  /** False when the event was repeated or came too late to change anything. */
  changed: boolean;
  /** The wallet after a credit or a debit. */
  wallet: Wallet | null;
}

/** Every order of the service with its state machine; coins move only on a status change. */
export class OrderBook {
  private readonly orders = new Map<string, OrderRecord>();
  private nextNumber = 1;

  constructor(private readonly ledgers: Ledgers) {}

  checkout(input: CheckoutInput): { record: OrderRecord; session: CheckoutSession } {
    const { pack } = input;
    const payToken = randomToken(24);
    const id = randomToken(12, 'ord_');
    const expiresAt = new Date(input.now + CHECKOUT_TTL_MS).toISOString();
    const record: OrderRecord = {
      userId: input.userId,
      packId: pack.id,
      returnTo: input.returnTo,
      payToken,
      returnUrl: input.returnUrl(id),
      session: { orderId: id, url: input.payUrl(payToken), expiresAt },
      order: {
        id,
        number: `KS-${String(this.nextNumber).padStart(6, '0')}`,
        status: 'PENDING',
        packName: pack.name,
        coins: pack.coins + pack.bonusCoins,
        imageUrl: pack.imageUrl,
        totalCents: pack.priceCents,
        currency: pack.currency,
        checkoutUrl: input.payUrl(payToken),
        expiresAt,
        createdAt: new Date(input.now).toISOString(),
        paidAt: null,
        refundedAt: null,
      },
    };
    this.nextNumber += 1;
    this.add(record);
    return { record, session: record.session };
  }

  /** Seeded orders and the like: kept as given. */
  add(record: OrderRecord): void {
    this.orders.set(record.order.id, record);
  }

  /** The player's own order; another player's is as unknown as a missing one. */
  ownedBy(userId: string, id: string): Result<OrderRecord> {
    const record = this.orders.get(id);
    if (!record || record.userId !== userId) return refused(failures.notFound('Commande introuvable.'));
    return ok(record);
  }

  byId(id: string): OrderRecord | undefined {
    return this.orders.get(id);
  }

  byPayToken(token: string): OrderRecord | undefined {
    return [...this.orders.values()].find((record) => record.payToken === token);
  }

  /** A pending order past its payment deadline is abandoned. */
  expireIfDue(record: OrderRecord, now: number): Applied {
    const { expiresAt, status } = record.order;
    if (status !== 'PENDING' || expiresAt === null || now < Date.parse(expiresAt)) return { record, changed: false, wallet: null };
    return this.apply(record, 'expired', now);
  }

  /** Moves the order along; the pack's coins are credited on the way to PAID and taken back on a refund, once each. */
  apply(record: OrderRecord, event: OrderEvent, now: number): Applied {
    const status = nextStatus(record.order.status, event);
    if (status === null) return { record, changed: false, wallet: null };
    const at = new Date(now).toISOString();
    const order = record.order;
    record.order = {
      ...order,
      status,
      checkoutUrl: null,
      paidAt: status === 'PAID' ? at : order.paidAt,
      refundedAt: status === 'REFUNDED' ? at : order.refundedAt,
    };
    let wallet: Wallet | null = null;
    if (status === 'PAID' || status === 'REFUNDED') {
      const ledger = this.ledgers.of(record.userId);
      ledger.record({
        type: status === 'PAID' ? 'PACK_PURCHASE' : 'PACK_REFUND',
        amount: status === 'PAID' ? order.coins : -order.coins,
        label: order.packName,
        server: null,
        orderId: order.id,
        createdAt: at,
      });
      wallet = ledger.wallet;
    }
    return { record, changed: true, wallet };
  }
}
