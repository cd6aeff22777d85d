import { describe, expect, it } from 'vitest';
import { queryKeys } from '../api/queryKeys';
import { realtimeProbe } from '../test/realtimeProbe';
import { shopSubscription } from './shopRealtime';

describe('shop realtime events', () => {
  it('creates the entry of an order no screen has loaded and marks only the exact order list stale', () => {
    const { queryClient, emit, stale, seed } = realtimeProbe(shopSubscription);
    seed(queryKeys.shop.orders(), []);
    seed(['shop', 'overview']);
    const order = { id: 'ord-1', status: 'PAID' };
    emit('order:updated', order);
    expect(queryClient.getQueryData(queryKeys.shop.order('ord-1'))).toEqual(order);
    expect(stale(queryKeys.shop.orders())).toBe(true);
    expect(stale(['shop', 'overview'])).toBe(false);
    expect(stale(queryKeys.shop.order('ord-1'))).toBe(false);
  });

  it('replaces the wallet and marks its history stale', () => {
    const { queryClient, emit, stale, seed } = realtimeProbe(shopSubscription);
    seed(queryKeys.wallet.all(), { balance: 1 });
    seed(queryKeys.wallet.history());
    emit('wallet:updated', { balance: 250 });
    expect(queryClient.getQueryData(queryKeys.wallet.all())).toEqual({ balance: 250 });
    expect(stale(queryKeys.wallet.all())).toBe(false);
    expect(stale(queryKeys.wallet.history())).toBe(true);
  });
});
