import { io, type Socket } from 'socket.io-client';
import { realtimeEvents } from './realtimeEvents';
import type { RealtimeSubscriber } from './realtimeSubscriber';

/** The part of a Socket.IO client the channel uses. */
export interface RealtimeSocket {
  readonly active: boolean;
  on(event: string, listener: (...args: never[]) => void): unknown;
  connect(): unknown;
  disconnect(): unknown;
  removeAllListeners(): unknown;
}

export const maxRecoveriesBetweenConnects = 3;

export const socketOptions = {
  transports: ['websocket'],
  upgrade: false,
  timeout: 20_000,
  reconnection: true,
  reconnectionAttempts: Infinity,
  reconnectionDelay: 1_000,
  reconnectionDelayMax: 5_000,
  randomizationFactor: 0.5,
  autoConnect: false,
  // Each sign-in gets its own connection, never a cached one of the previous account.
  forceNew: true,
} as const;

/** A client at the service's origin whose handshake presents the access token current at each attempt. */
export function createServiceSocket(apiBaseUrl: string, getAccessToken: () => string | null): Socket {
  return io(new URL(apiBaseUrl).origin, {
    ...socketOptions,
    transports: [...socketOptions.transports],
    path: '/socket.io/',
    auth: (send) => send({ token: getAccessToken() }),
  });
}

export interface RealtimeConnectionOptions {
  socket: RealtimeSocket;
  /** The features handling events; each event goes to every subscriber that handles it, in order. */
  subscribers: readonly RealtimeSubscriber[];
  /** GET /me through the renewing client: renews the access token when the service refused it. */
  checkSession(): Promise<unknown>;
  /** The channel dropped or could not connect: the service may be down. */
  onConnectionLost?(): void;
}

export interface RealtimeConnection {
  close(): void;
}

export function openRealtimeConnection(options: RealtimeConnectionOptions): RealtimeConnection {
  const { socket, subscribers, checkSession } = options;
  let connectedBefore = false;
  let recoveries = 0;
  let recoveryInFlight = false;
  let closed = false;

  // The protocol gave up (refused handshake, service closed the connection): renew and retry, a few times.
  function recover() {
    if (closed || recoveryInFlight || recoveries >= maxRecoveriesBetweenConnects) return;
    recoveryInFlight = true;
    recoveries += 1;
    checkSession()
      .then(() => {
        if (!closed) socket.connect();
      })
      .catch(() => undefined)
      .finally(() => {
        recoveryInFlight = false;
      });
  }

  socket.on('connect', () => {
    recoveries = 0;
    if (connectedBefore) for (const subscriber of subscribers) subscriber.onReconnected?.();
    connectedBefore = true;
  });
  socket.on('connect_error', () => {
    options.onConnectionLost?.();
    if (!socket.active) recover();
  });
  socket.on('disconnect', (reason: string) => {
    if (reason === 'io server disconnect') recover();
    // A dropped transport is the first sign of an outage while the page makes no calls.
    else if (reason !== 'io client disconnect') options.onConnectionLost?.();
  });
  for (const event of Object.values(realtimeEvents)) {
    const handlers = subscribers.flatMap((subscriber) => subscriber.handlers[event] ?? []);
    if (handlers.length === 0) continue;
    socket.on(event, (payload: unknown) => {
      if (closed) return;
      for (const handle of handlers) handle(payload);
    });
  }
  socket.connect();

  return {
    close() {
      closed = true;
      socket.removeAllListeners();
      socket.disconnect();
    },
  };
}
