import { describe, expect, it, vi } from 'vitest';
import { Channel } from './bridge';

function fakeRegistry() {
  const callbacks = new Map<number, (payload: unknown) => void>();
  let next = 1;
  return {
    callbacks,
    transformCallback(cb: (payload: unknown) => void) {
      const id = next++;
      callbacks.set(id, cb);
      return id;
    },
    unregisterCallback: vi.fn((id: number) => {
      callbacks.delete(id);
    }),
    deliver(id: number, payload: unknown) {
      const cb = callbacks.get(id);
      if (!cb) throw new Error(`no callback ${id}`);
      cb(payload);
    },
  };
}

describe('Channel', () => {
  it.each([
    {
      name: 'index 2 before 1',
      order: [{ index: 0, message: 'a' }, { index: 2, message: 'c' }, { index: 1, message: 'b' }, { index: 3, end: true }],
    },
    {
      name: 'end marker before the last message',
      order: [{ index: 0, message: 'a' }, { index: 1, message: 'b' }, { index: 3, end: true }, { index: 2, message: 'c' }],
    },
    {
      name: 'everything reversed',
      order: [{ index: 3, end: true }, { index: 2, message: 'c' }, { index: 1, message: 'b' }, { index: 0, message: 'a' }],
    },
  ])('hands messages over in index order ($name)', ({ order }) => {
    const registry = fakeRegistry();
    const seen: string[] = [];
    const channel = new Channel<string>((m) => seen.push(m), registry);
    for (const delivery of order) {
      expect(registry.unregisterCallback).not.toHaveBeenCalled();
      registry.deliver(channel.id, delivery);
    }
    expect(seen).toEqual(['a', 'b', 'c']);
    expect(registry.unregisterCallback).toHaveBeenCalledTimes(1);
    expect(registry.callbacks.has(channel.id)).toBe(false);
  });

  it('keeps the callback until the end marker arrives', () => {
    const registry = fakeRegistry();
    const seen: number[] = [];
    const channel = new Channel<number>((m) => seen.push(m), registry);
    registry.deliver(channel.id, { index: 0, message: 7 });
    expect(seen).toEqual([7]);
    expect(registry.callbacks.has(channel.id)).toBe(true);
    registry.deliver(channel.id, { index: 1, end: true });
    expect(registry.callbacks.has(channel.id)).toBe(false);
  });

  it('travels in arguments as its channel reference', () => {
    const registry = fakeRegistry();
    const channel = new Channel(() => {}, registry);
    expect(JSON.stringify({ onEvent: channel })).toBe(`{"onEvent":"__CHANNEL__:${channel.id}"}`);
  });
});
