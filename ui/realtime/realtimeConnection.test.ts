import { describe, expect, it, vi } from 'vitest';
import { openRealtimeConnection, type RealtimeSocket } from './realtimeConnection';
import { realtimeEvents } from './realtimeEvents';
import type { RealtimeSubscriber } from './realtimeSubscriber';

type Listener = (...args: unknown[]) => void;

/** Stands in for a Socket.IO client; the test plays the service's side. */
class FakeSocket implements RealtimeSocket {
  active = false;
  connects = 0;
  private listeners = new Map<string, Listener[]>();

  on(event: string, listener: (...args: never[]) => void) {
    this.listeners.set(event, [...(this.listeners.get(event) ?? []), listener as Listener]);
  }
  connect() {
    this.connects += 1;
    this.active = true;
  }
  disconnect() {
    this.active = false;
  }
  removeAllListeners() {
    this.listeners.clear();
  }
  emit(event: string, ...args: unknown[]) {
    for (const listener of this.listeners.get(event) ?? []) listener(...args);
  }
  accept() {
    this.emit('connect');
  }
  /** A refused handshake: the client stops trying by itself. */
  refuse() {
    this.active = false;
    this.emit('connect_error', new Error('unauthorized'));
  }
}

/** A subscriber handling every event, recording each call as (event, payload). */
function recordingSubscriber(): RealtimeSubscriber & { handled: ReturnType<typeof vi.fn> } {
  const handled = vi.fn();
  const handlers = Object.fromEntries(Object.values(realtimeEvents).map((event) => [event, (payload: unknown) => handled(event, payload)]));
  return { handlers, handled, onReconnected: vi.fn() };
}

function open(checkSession: () => Promise<unknown> = () => Promise.resolve({})) {
  const socket = new FakeSocket();
  const check = vi.fn(checkSession);
  const subscriber = recordingSubscriber();
  const connection = openRealtimeConnection({ socket, subscribers: [subscriber], checkSession: check });
  return { socket, onReconnected: subscriber.onReconnected, check, connection, handled: subscriber.handled };
}

const settle = () => new Promise((resolve) => setTimeout(resolve, 0));

describe('realtime connection', () => {
  it('catches up on notifications after every connection but the first', () => {
    const { socket, onReconnected } = open();
    socket.accept();
    expect(onReconnected).not.toHaveBeenCalled();
    socket.emit('disconnect', 'transport close');
    socket.accept();
    socket.accept();
    expect(onReconnected).toHaveBeenCalledTimes(2);
  });

  it('recovers a refused handshake at most three times, then stays closed', async () => {
    const { socket, check } = open();
    expect(socket.connects).toBe(1);
    for (let attempt = 0; attempt < 5; attempt += 1) {
      socket.refuse();
      await settle();
    }
    expect(check).toHaveBeenCalledTimes(3);
    expect(socket.connects).toBe(4);
  });

  it('allows three new recoveries after a successful connection', async () => {
    const { socket, check } = open();
    for (let attempt = 0; attempt < 2; attempt += 1) {
      socket.refuse();
      await settle();
    }
    socket.accept();
    socket.emit('disconnect', 'io server disconnect');
    await settle();
    for (let attempt = 0; attempt < 4; attempt += 1) {
      socket.refuse();
      await settle();
    }
    expect(check).toHaveBeenCalledTimes(5);
  });

  it('runs one recovery at a time and does not reconnect when the session check fails', async () => {
    let fail!: (error: Error) => void;
    const { socket, check } = open(() => new Promise((_resolve, reject) => (fail = reject)));
    socket.refuse();
    socket.refuse();
    expect(check).toHaveBeenCalledTimes(1);
    fail(new Error('401'));
    await settle();
    expect(socket.connects).toBe(1);
  });

  it('leaves network failures and lost transports to automatic reconnection', async () => {
    const { socket, check } = open();
    socket.emit('connect_error', new Error('timeout'));
    socket.emit('disconnect', 'transport close');
    socket.emit('disconnect', 'ping timeout');
    await settle();
    expect(check).not.toHaveBeenCalled();
  });

  it('routes events to their handlers until closed', () => {
    const { socket, connection, handled } = open();
    socket.emit('wallet:updated', { balance: 5 });
    expect(handled).toHaveBeenCalledWith('wallet:updated', { balance: 5 });
    connection.close();
    socket.emit('wallet:updated', { balance: 6 });
    expect(handled).toHaveBeenCalledTimes(1);
    expect(socket.active).toBe(false);
  });

  it('hands each event to every subscriber that handles it, in order, and catches up all of them', () => {
    const socket = new FakeSocket();
    const calls: string[] = [];
    const subscriber = (name: string, events: string[]): RealtimeSubscriber => ({
      handlers: Object.fromEntries(events.map((event) => [event, () => calls.push(`${name} ${event}`)])),
      onReconnected: () => calls.push(`${name} caught up`),
    });
    openRealtimeConnection({
      socket,
      subscribers: [subscriber('first', ['order:updated', 'ticket:updated']), subscriber('second', ['ticket:updated'])],
      checkSession: () => Promise.resolve({}),
    });
    socket.emit('ticket:updated', {});
    socket.emit('order:updated', {});
    socket.emit('notification:new', {});
    socket.accept();
    socket.accept();
    expect(calls).toEqual(['first ticket:updated', 'second ticket:updated', 'first order:updated', 'first caught up', 'second caught up']);
  });
});
