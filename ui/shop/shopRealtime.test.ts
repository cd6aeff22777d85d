import { describe, expect, it } from 'vitest';
import { queryKeys } from '../api/queryKeys';
import { realtimeProbe } from '../test/realtimeProbe';
import { shopSubscription } from './shopRealtime';
import { orderFixture } from './test/fixtures';

describe('shop realtime events', () => {
  it('creates the entry of an order no screen has loaded and marks only the exact order list stale', () => {
    const { queryClient, emit, stale, seed } = realtimeProbe(shopSubscription);
    seed(queryKeys.shop.orders(), []);
    seed(['shop', 'overview']);
    const order = orderFixture({ id: 'ord-1', status: 'PAID' });
    emit('order:updated', order);
    expect(queryClient.getQueryData(queryKeys.shop.order('ord-1'))).toEqual(order);
    expect(stale(queryKeys.shop.orders())).toBe(true);
    expect(stale(['shop', 'overview'])).toBe(false);
    expect(stale(queryKeys.shop.order('ord-1'))).toBe(false);
  });

  it('never lets a late copy take an order back to an earlier stage', () => {
    const cases = [
      { cached: 'PAID', pushed: 'PENDING', shown: 'PAID' },
      { cached: 'REFUNDED', pushed: 'PAID', shown: 'REFUNDED' },
      { cached: 'CANCELLED', pushed: 'PENDING', shown: 'CANCELLED' },
      { cached: 'PENDING', pushed: 'FAILED', shown: 'FAILED' },
      { cached: 'PAID', pushed: 'REFUNDED', shown: 'REFUNDED' },
    ] as const;
    for (const { cached, pushed, shown } of cases) {
      const { queryClient, emit, seed } = realtimeProbe(shopSubscription);
      seed(queryKeys.shop.order('ord-1'), orderFixture({ id: 'ord-1', status: cached }));
      emit('order:updated', orderFixture({ id: 'ord-1', status: pushed }));
      expect(queryClient.getQueryData<{ status: string }>(queryKeys.shop.order('ord-1'))?.status, `${cached} then ${pushed}`).toBe(shown);
    }
  });

  it('replaces the wallet with each pushed copy, and marks its history stale', () => {
    const { queryClient, emit, stale, seed } = realtimeProbe(shopSubscription);
    seed(queryKeys.wallet.all(), { balance: 1 });
    seed(queryKeys.wallet.history());
    emit('wallet:updated', { balance: 250 });
    expect(queryClient.getQueryData(queryKeys.wallet.all())).toEqual({ balance: 250 });
    expect(stale(queryKeys.wallet.all())).toBe(false);
    expect(stale(queryKeys.wallet.history())).toBe(true);
    // Nothing dates a wallet: the last copy received is the balance, lower or not.
    emit('wallet:updated', { balance: -40 });
    expect(queryClient.getQueryData(queryKeys.wallet.all())).toEqual({ balance: -40 });
  });

  it('ignores payloads that are not records of their event', () => {
    const { queryClient, emit } = realtimeProbe(shopSubscription);
    emit('wallet:updated', { balance: 12.5 });
    emit('order:updated', { id: 'ord-2', status: 'SHIPPED' });
    expect(queryClient.getQueryData(queryKeys.wallet.all())).toBeUndefined();
    expect(queryClient.getQueryData(queryKeys.shop.order('ord-2'))).toBeUndefined();
  });
});
