import assert from 'node:assert/strict';
import { after, before, beforeEach, describe, it } from 'node:test';
import { io, type Socket } from 'socket.io-client';
import { startServer, type RunningService } from '../src/index.ts';
import { USER_IDS } from '../src/seed/users.ts';
import { SEED_TIME, controlFetch, readJson, signIn } from './helpers.ts';

let running: RunningService;

// eslint-disable-next-line @typescript-eslint/no-explicit-any
function once(socket: Socket, event: string): Promise<any[]> {
  return new Promise((resolve) => socket.once(event, (...args: unknown[]) => resolve(args)));
}
const sockets: Socket[] = [];

function connect(auth: Record<string, unknown>): Socket {
  const socket = io(running.url, { path: '/socket.io/', transports: ['websocket'], auth, reconnection: false, forceNew: true });
  sockets.push(socket);
  return socket;
}

async function connected(auth: Record<string, unknown>): Promise<Socket> {
  const socket = connect(auth);
  await once(socket, 'connect');
  return socket;
}

async function control(path: string, body: unknown) {
  return readJson(controlFetch(running, path, body));
}

/** Resolves with the next event of that name, or with 'none' when nothing came within a short wait. */
function nextEvent(socket: Socket, event: string, waitMs = 300): Promise<unknown> {
  return new Promise((resolve) => {
    const timer = setTimeout(() => {
      socket.off(event, onEvent);
      resolve('none');
    }, waitMs);
    const onEvent = (payload: unknown) => {
      clearTimeout(timer);
      resolve(payload);
    };
    socket.once(event, onEvent);
  });
}

before(async () => {
  running = await startServer({ port: 0, testControl: true, seedTime: SEED_TIME });
});
after(async () => {
  for (const socket of sockets) socket.disconnect();
  await running.close();
});
beforeEach(async () => {
  for (const socket of sockets.splice(0)) socket.disconnect();
  await controlFetch(running, '/reset');
});

describe('realtime handshake', () => {
  it('refuses a missing, unknown or expired access token', async () => {
    const expiring = await signIn(running.service, USER_IDS.player);
    await control('/tokens/expire-access', { userId: USER_IDS.player });
    const cases = [
      { auth: {}, error: 'unauthorized' },
      { auth: { token: 'kat_inconnu' }, error: 'invalid_token' },
      { auth: { token: expiring.accessToken }, error: 'token_expired' },
    ];
    for (const { auth, error } of cases) {
      const socket = connect(auth);
      const [failure] = await once(socket, 'connect_error');
      assert.equal(failure.data?.error, error, JSON.stringify(auth));
      assert.equal(typeof failure.message, 'string');
      assert.equal(socket.active, false);
    }
  });

  it('accepts a valid access token and lists the connection', async () => {
    const { accessToken } = await signIn(running.service, USER_IDS.player);
    const socket = await connected({ token: accessToken });
    assert.equal(socket.connected, true);
    const connections = await readJson(controlFetch(running, '/realtime/connections', undefined, 'GET'));
    assert.deepEqual(connections.map((c: { userId: string }) => c.userId), [USER_IDS.player]);
  });
});

describe('realtime events', () => {
  it('delivers a created notification to its user only', async () => {
    const lina = await connected({ token: (await signIn(running.service, USER_IDS.player)).accessToken });
    const hugo = await connected({ token: (await signIn(running.service, USER_IDS.officer)).accessToken });
    const linaEvent = nextEvent(lina, 'notification:new');
    const hugoEvent = nextEvent(hugo, 'notification:new');
    const created = await control('/notifications', { userId: USER_IDS.player, type: 'TICKET_REPLY', title: 'Réponse du staff', link: '/tickets/tkt-1' });
    assert.deepEqual(await linaEvent, created);
    assert.equal(await hugoEvent, 'none');
    assert.equal(created.readAt, null);
    assert.equal(created.body, null);
  });

  it('pushes any of the five events through the test control', async () => {
    const grant = await signIn(running.service, USER_IDS.player);
    const socket = await connected({ token: grant.accessToken });
    const cases = [
      { event: 'order:updated', payload: { id: 'ord-1', status: 'PAID' } },
      { event: 'wallet:updated', payload: { balance: 1200 } },
      { event: 'ticket:updated', payload: { ticketId: 'tkt-1' } },
      { event: 'notification:read', payload: { all: true } },
    ];
    for (const { event, payload } of cases) {
      const received = nextEvent(socket, event);
      assert.deepEqual(await control('/realtime/emit', { userId: USER_IDS.player, event, payload }), { delivered: 1 });
      assert.deepEqual(await received, payload);
    }
    const refused = await controlFetch(running, '/realtime/emit', { userId: USER_IDS.player, event: 'chat:message', payload: {} });
    assert.equal(refused.status, 400);
  });

  it('closes the connection of a session that signs out', async () => {
    const grant = await signIn(running.service, USER_IDS.player);
    const other = await signIn(running.service, USER_IDS.player);
    const socket = await connected({ token: grant.accessToken });
    const otherSocket = await connected({ token: other.accessToken });
    const closed = once(socket, 'disconnect');
    await fetch(`${running.url}/auth/logout`, { method: 'POST', headers: { authorization: `Bearer ${grant.accessToken}` } });
    const [reason] = await closed;
    assert.equal(reason, 'io server disconnect');
    assert.equal(otherSocket.connected, true);
  });
});
