import { describe, expect, it } from 'vitest';
import { queryKeys } from '../api/queryKeys';
import { realtimeProbe } from '../test/realtimeProbe';
import { ticketSubscription } from './ticketRealtime';

describe('ticket realtime events', () => {
  it.each([
    { payload: { ticketId: 't1' }, detailStale: true },
    { payload: {}, detailStale: false },
  ])('ticket:updated $payload marks the lists and the summary stale', ({ payload, detailStale }) => {
    const { emit, stale, seed } = realtimeProbe(ticketSubscription);
    const keys = [queryKeys.tickets.mine(), queryKeys.tickets.staff({ status: 'OPEN' }), queryKeys.tickets.summary()];
    for (const key of [...keys, queryKeys.tickets.detail('t1'), queryKeys.tickets.categories()]) seed(key);
    emit('ticket:updated', payload);
    for (const key of keys) expect(stale(key)).toBe(true);
    expect(stale(queryKeys.tickets.detail('t1'))).toBe(detailStale);
    expect(stale(queryKeys.tickets.categories())).toBe(false);
  });
});
