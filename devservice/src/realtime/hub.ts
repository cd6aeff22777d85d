import type { ApiErrorBody, RealtimeEventName, RealtimePayloads } from '@kestrova/contracts';
import type { Server as HttpServer } from 'node:http';
import { Server as SocketServer } from 'socket.io';
import type { Authenticated } from '../auth/sessions.ts';
import { failures, type Result } from '../errors.ts';

export interface EmittedEvent {
  userId: string;
  event: RealtimeEventName;
  payload: unknown;
  at: string;
  /** Sockets of that user connected when it was sent. */
  delivered: number;
}

export interface Connection {
  socketId: string;
  userId: string;
  sessionId: string;
  connectedAt: string;
}

const EVENT_LOG_LIMIT = 500;

/**
 * The realtime face: Socket.IO over WebSocket only, the CONNECT packet's `token` checked as an
 * access token. Each socket joins its user's room and its session's room.
 */
export class RealtimeHub {
  private io: SocketServer | null = null;
  private readonly emitted: EmittedEvent[] = [];
  private readonly connected = new Map<string, Connection>();

  constructor(
    private readonly authenticate: (token: string) => Result<Authenticated>,
    private readonly now: () => number,
  ) {}

  attach(server: HttpServer): void {
    const io = new SocketServer(server, { path: '/socket.io/', transports: ['websocket'], serveClient: false });
    io.use((socket, next) => {
      const token: unknown = socket.handshake.auth?.token;
      const result = typeof token === 'string' && token !== '' ? this.authenticate(token) : null;
      if (!result || !result.ok) {
        const failure = result && !result.ok ? result.failure : failures.unauthorized();
        const error = new Error(failure.message) as Error & { data?: ApiErrorBody };
        error.data = failure.body;
        next(error);
        return;
      }
      socket.data.userId = result.value.userId;
      socket.data.sessionId = result.value.sessionId;
      next();
    });
    io.on('connection', (socket) => {
      const { userId, sessionId } = socket.data as Authenticated;
      void socket.join([`user:${userId}`, `session:${sessionId}`]);
      this.connected.set(socket.id, { socketId: socket.id, userId, sessionId, connectedAt: new Date(this.now()).toISOString() });
      socket.on('disconnect', () => this.connected.delete(socket.id));
    });
    this.io = io;
  }

  /** Sends one event to every connection of a user; answers how many sockets it reached. */
  emitToUser<E extends RealtimeEventName>(userId: string, event: E, payload: RealtimePayloads[E]): number {
    const delivered = [...this.connected.values()].filter((c) => c.userId === userId).length;
    this.io?.to(`user:${userId}`).emit(event, payload);
    this.emitted.push({ userId, event, payload, at: new Date(this.now()).toISOString(), delivered });
    if (this.emitted.length > EVENT_LOG_LIMIT) this.emitted.splice(0, this.emitted.length - EVENT_LOG_LIMIT);
    return delivered;
  }

  /** The service closes these sessions' connections (sign-out): clients see "io server disconnect". */
  disconnectSessions(sessionIds: string[]): void {
    for (const id of sessionIds) this.io?.in(`session:${id}`).disconnectSockets(true);
  }

  disconnectAll(): void {
    this.io?.disconnectSockets(true);
  }

  connections(): Connection[] {
    return [...this.connected.values()];
  }

  events(): EmittedEvent[] {
    return [...this.emitted];
  }

  clearEvents(): void {
    this.emitted.length = 0;
  }

  close(): void {
    if (!this.io) return;
    const io = this.io;
    this.io = null;
    io.disconnectSockets(true);
    // Not io.close(): that would also close the HTTP server, which Fastify closes itself.
    io.engine.close();
  }
}
