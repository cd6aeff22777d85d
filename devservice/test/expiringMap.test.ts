import assert from 'node:assert/strict';
import { describe, it } from 'node:test';
import { ExpiringMap } from '../src/expiringMap.ts';

describe('expiring map', () => {
  it('keeps a lapsed entry for the retention, then forgets it at the next write', () => {
    let now = 0;
    const map = new ExpiringMap<string, { expiresAt: number }>(() => now, { retentionMs: 100 });
    map.set('old', { expiresAt: 50 });
    now = 149;
    map.set('new', { expiresAt: 300 });
    assert.ok(map.get('old'), 'still within the retention');
    now = 150;
    map.set('newer', { expiresAt: 400 });
    assert.equal(map.get('old'), undefined);
    assert.equal(map.size, 2);
  });

  it('drops the oldest entries beyond its capacity', () => {
    const map = new ExpiringMap<string, { expiresAt: number }>(() => 0, { retentionMs: 0, capacity: 2 });
    for (const key of ['a', 'b', 'c']) map.set(key, { expiresAt: 10 });
    assert.deepEqual([map.get('a'), map.size], [undefined, 2]);
  });
});
