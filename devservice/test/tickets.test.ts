import assert from 'node:assert/strict';
import { describe, it } from 'node:test';
import { USER_IDS } from '../src/seed/users.ts';
import { authHeader, newService, postJson, signIn } from './helpers.ts';
import { GIF, JPEG, PNG, multipart, upload, webp } from './ticketFixtures.ts';

const ELF = Buffer.concat([Buffer.from([0x7f, 0x45, 0x4c, 0x46, 2, 1, 1]), Buffer.alloc(64)]);
const WINDOWS_PROGRAM = Buffer.concat([Buffer.from('MZ'), Buffer.alloc(128, 0x90)]);
const SVG = Buffer.from('<svg xmlns="http://www.w3.org/2000/svg"><script>alert(1)</script></svg>');

async function started() {
  // The seed anchored at the present, so nothing seeded has aged past the automatic closing.
  const service = newService({ seedTime: undefined });
  await service.app.ready();
  const player = (await signIn(service, USER_IDS.player)).accessToken;
  const officer = (await signIn(service, USER_IDS.officer)).accessToken;
  const admin = (await signIn(service, USER_IDS.admin)).accessToken;
  const get = (url: string, token: string) => service.app.inject({ url, headers: authHeader(token) });
  const patch = (url: string, body: object, token: string) => service.app.inject({ method: 'PATCH', url, payload: body, headers: authHeader(token) });
  return { service, player, officer, admin, get, patch };
}

async function openWhitelistTicket(env: Awaited<ReturnType<typeof started>>, attachmentKeys: string[] = []) {
  const response = await postJson(
    env.service,
    '/tickets',
    { categoryId: 'tcat-whitelist', serverId: 'srv-origin', subject: '  Entretien manqué  ', body: 'Je me suis déconnecté pendant l’entretien.', attachmentKeys },
    env.player,
  );
  assert.equal(response.statusCode, 200, response.body);
  return response.json();
}

describe('ticket image uploads', () => {
  it('accepts each image format by its bytes and serves it back with that type and nosniff', async () => {
    const env = await started();
    const cases: [string, Buffer, string, string][] = [
      ['png', PNG, 'shot.png', 'image/png'],
      ['jpeg named as png', JPEG, 'photo.png', 'image/jpeg'],
      ['webp', webp(), 'a.webp', 'image/webp'],
      ['gif', GIF, '../../etc/anim.gif', 'image/gif'],
    ];
    for (const [name, bytes, fileName, type] of cases) {
      const response = await upload(env.service, env.player, bytes, fileName, 'application/octet-stream');
      assert.equal(response.statusCode, 200, `${name}: ${response.body}`);
      const answer = response.json();
      assert.equal(answer.mimeType, type, name);
      assert.equal(answer.sizeBytes, bytes.length, name);
      assert.doesNotMatch(answer.fileName, /[/\\]/, name);
      const served = await env.service.app.inject({ url: new URL(answer.url).pathname });
      assert.equal(served.statusCode, 200, name);
      assert.equal(served.headers['content-type'], type, name);
      assert.equal(served.headers['x-content-type-options'], 'nosniff', name);
      assert.deepEqual(served.rawPayload, bytes, name);
    }
  });

  it('refuses what is not one complete image, whatever its name or claimed type, and stores nothing', async () => {
    const env = await started();
    const truncatedWebp = webp().subarray(0, 20);
    const cases: [string, Buffer, string, string][] = [
      ['renamed Linux program', ELF, 'capture.png', 'image/png'],
      ['renamed Windows program', WINDOWS_PROGRAM, 'capture.jpg', 'image/jpeg'],
      ['SVG with script', SVG, 'logo.svg', 'image/svg+xml'],
      ['truncated PNG', PNG.subarray(0, PNG.length - 6), 'cut.png', 'image/png'],
      ['PNG with bytes after its end', Buffer.concat([PNG, Buffer.from('<script>')]), 'tail.png', 'image/png'],
      ['truncated JPEG', JPEG.subarray(0, JPEG.length - 2), 'cut.jpg', 'image/jpeg'],
      ['truncated WebP', truncatedWebp, 'cut.webp', 'image/webp'],
      ['empty file', Buffer.alloc(0), 'empty.png', 'image/png'],
    ];
    for (const [name, bytes, fileName, type] of cases) {
      const response = await upload(env.service, env.player, bytes, fileName, type);
      assert.equal(response.statusCode, 415, `${name}: ${response.body}`);
      assert.equal(response.json().error, 'unsupported_media_type', name);
    }
    assert.equal(env.service.ctx.store.data.tickets.uploads.size, 0);
  });

  it('refuses an image over 8 MiB, a form without its file, a second file and a JSON body', async () => {
    const env = await started();
    const big = Buffer.concat([PNG.subarray(0, 33), Buffer.alloc(8 * 1024 * 1024), PNG.subarray(33)]);
    const tooBig = await upload(env.service, env.player, big);
    assert.equal(tooBig.statusCode, 413, tooBig.body);
    assert.equal(tooBig.json().error, 'payload_too_large');

    const forms = [
      ['other field name', multipart([{ field: 'image', fileName: 'a.png', bytes: PNG }])],
      ['two files', multipart([{ field: 'file', fileName: 'a.png', bytes: PNG }, { field: 'file', fileName: 'b.png', bytes: PNG }])],
    ] as const;
    for (const [name, form] of forms) {
      const response = await env.service.app.inject({ method: 'POST', url: '/tickets/uploads', payload: form.payload, headers: { ...authHeader(env.player), ...form.headers } });
      assert.equal(response.statusCode, 400, `${name}: ${response.body}`);
    }
    const json = await postJson(env.service, '/tickets/uploads', { file: PNG.toString('base64') }, env.player);
    assert.equal(json.statusCode, 415, json.body);
    assert.equal(env.service.ctx.store.data.tickets.uploads.size, 0);
  });

  it('lets only the uploader attach an image, once, and at most four to a message', async () => {
    const env = await started();
    const keys: string[] = [];
    for (let i = 0; i < 5; i += 1) keys.push((await upload(env.service, env.player, PNG)).json().key);
    const officersKey = (await upload(env.service, env.officer, PNG)).json().key;
    const five = await postJson(env.service, '/tickets/tkt-1038/messages', { body: '', attachmentKeys: keys }, env.player);
    assert.equal(five.statusCode, 400, five.body);
    const foreign = await postJson(env.service, '/tickets/tkt-1038/messages', { body: 'x', attachmentKeys: [officersKey] }, env.player);
    assert.equal(foreign.statusCode, 400, foreign.body);

    const sent = await postJson(env.service, '/tickets/tkt-1038/messages', { body: '', attachmentKeys: keys.slice(0, 2) }, env.player);
    assert.equal(sent.statusCode, 200, sent.body);
    assert.deepEqual(sent.json().messages.at(-1).attachments.map((a: { id: string }) => a.id), keys.slice(0, 2));
    const again = await postJson(env.service, '/tickets/tkt-1038/messages', { body: 'encore', attachmentKeys: [keys[0]] }, env.player);
    assert.equal(again.statusCode, 400, again.body);
  });
  it('keeps at most eight unsent images per player, and none past a day', async () => {
    const env = await started();
    const uploads = env.service.ctx.store.data.tickets.uploads;
    const pendingOf = (owner: string) => [...uploads.values()].filter((u) => u.ownerId === owner && u.messageId === null).map((u) => u.key);
    const keys: string[] = [];
    for (let i = 0; i < 10; i += 1) keys.push((await upload(env.service, env.player, PNG)).json().key);
    const officersKey = (await upload(env.service, env.officer, PNG)).json().key;
    // The two oldest made room; the newest eight are still there, and nobody else's.
    assert.deepEqual(pendingOf(USER_IDS.player), keys.slice(2));
    assert.equal((await env.service.app.inject({ url: new URL((await upload(env.service, env.officer, GIF)).json().url).pathname })).statusCode, 200);
    const dropped = await postJson(env.service, '/tickets/tkt-1038/messages', { body: '', attachmentKeys: [keys[0]] }, env.player);
    assert.equal(dropped.statusCode, 400, dropped.body);
    const sent = await postJson(env.service, '/tickets/tkt-1038/messages', { body: '', attachmentKeys: [keys[9]] }, env.player);
    assert.equal(sent.statusCode, 200, sent.body);

    env.service.ctx.clock.advance(24 * 3_600_000);
    const [player, admin] = [(await signIn(env.service, USER_IDS.player)).accessToken, (await signIn(env.service, USER_IDS.admin)).accessToken];
    const late = await postJson(env.service, '/tickets/tkt-1038/messages', { body: '', attachmentKeys: [keys[8]] }, player);
    assert.equal(late.statusCode, 400, late.body);
    await upload(env.service, admin, PNG);
    // Every expired unsent image is gone; a sent one stays.
    assert.deepEqual([pendingOf(USER_IDS.player), pendingOf(USER_IDS.officer), uploads.has(keys[9]), uploads.has(officersKey)], [[], [], true, false]);
  });
});

describe('tickets', () => {
  it('never lets an internal note reach the player: thread, counts, pushes and notifications', async () => {
    const env = await started();
    const ticket = await openWhitelistTicket(env);
    const before = (await env.get('/tickets', env.player)).json().find((t: { id: string }) => t.id === ticket.id);
    env.service.ctx.realtime.clearEvents();
    const notesBefore = env.service.ctx.store.data.notifications.get(USER_IDS.player)?.length ?? 0;

    const note = await postJson(env.service, `/tickets/${ticket.id}/messages`, { body: 'Vérifier ses logs de connexion.', attachmentKeys: [], internal: true }, env.officer);
    assert.equal(note.statusCode, 200, note.body);
    assert.equal(note.json().messages.at(-1).isInternal, true);

    const seen = (await env.get(`/tickets/${ticket.id}`, env.player)).json();
    assert.ok(seen.messages.every((m: { isInternal: boolean; body: string }) => !m.isInternal && !m.body.includes('logs')));
    const after = (await env.get('/tickets', env.player)).json().find((t: { id: string }) => t.id === ticket.id);
    assert.deepEqual(after, before);
    const pushedTo = env.service.ctx.realtime.events().map((e) => e.userId);
    assert.ok(pushedTo.includes(USER_IDS.officer));
    assert.ok(!pushedTo.includes(USER_IDS.player));
    assert.equal(env.service.ctx.store.data.notifications.get(USER_IDS.player)?.length ?? 0, notesBefore);

    // A public reply does reach the player, with a notification, and the note stays hidden.
    await postJson(env.service, `/tickets/${ticket.id}/messages`, { body: 'Tu peux te reconnecter ?', attachmentKeys: [] }, env.officer);
    assert.ok(env.service.ctx.realtime.events().some((e) => e.userId === USER_IDS.player && e.event === 'ticket:updated'));
    assert.equal(env.service.ctx.store.data.notifications.get(USER_IDS.player)?.length, notesBefore + 1);
    const thread = (await env.get(`/tickets/${ticket.id}`, env.player)).json().messages;
    assert.deepEqual(thread.map((m: { body: string }) => m.body), ['Je me suis déconnecté pendant l’entretien.', 'Tu peux te reconnecter ?']);
  });

  it('decides what each user may do and see', async () => {
    const env = await started();
    const ticket = await openWhitelistTicket(env);
    const cases: [string, string, number, { reply: boolean; close: boolean; manage: boolean } | null][] = [
      ['author', env.player, 200, { reply: true, close: true, manage: false }],
      ['officer of the server', env.officer, 200, { reply: true, close: true, manage: true }],
      ['admin', env.admin, 200, { reply: true, close: true, manage: true }],
    ];
    for (const [name, token, status, can] of cases) {
      const response = await env.get(`/tickets/${ticket.id}`, token);
      assert.equal(response.statusCode, status, name);
      assert.deepEqual(response.json().can, can, name);
    }
    // A bug report is no whitelist matter: the officer neither sees it nor finds it in the queue.
    assert.equal((await env.get('/tickets/tkt-1021', env.officer)).statusCode, 404);
    assert.ok(!(await env.get('/staff/tickets?pageSize=50', env.officer)).json().items.some((t: { id: string }) => t.id === 'tkt-1021'));
    assert.equal((await env.get('/staff/tickets/summary', env.player)).statusCode, 403);
    const playerStaffBody = await postJson(env.service, `/tickets/${ticket.id}/messages`, { body: 'moi', attachmentKeys: [], internal: true }, env.player);
    assert.equal(playerStaffBody.statusCode, 403);

    const closed = await postJson(env.service, `/tickets/${ticket.id}/close`, undefined, env.player);
    assert.equal(closed.statusCode, 200, closed.body);
    assert.deepEqual(closed.json().can, { reply: false, close: false, manage: false });
    assert.equal((await postJson(env.service, `/tickets/${ticket.id}/messages`, { body: 'encore', attachmentKeys: [] }, env.player)).statusCode, 403);
  });

  it('runs the staff desk: queue filters, summary, assignment and status with their event lines', async () => {
    const env = await started();
    const ticket = await openWhitelistTicket(env);
    const ids = async (query: string) => (await env.get(`/staff/tickets?${query}`, env.officer)).json().items.map((t: { id: string }) => t.id);
    assert.ok((await ids('pageSize=50&status=active')).includes(ticket.id));
    assert.ok(!(await ids('pageSize=50&status=active&assignee=me')).includes(ticket.id));
    const awaitingBefore = (await env.get('/staff/tickets/summary', env.officer)).json().awaiting;

    const assignees = (await env.get(`/staff/tickets/${ticket.id}/assignees`, env.officer)).json();
    assert.deepEqual(assignees.map((a: { id: string }) => a.id).sort(), [USER_IDS.admin, USER_IDS.officer].sort());
    const refused = await env.patch(`/staff/tickets/${ticket.id}`, { assigneeId: USER_IDS.player }, env.officer);
    assert.equal(refused.statusCode, 400);
    const taken = await env.patch(`/staff/tickets/${ticket.id}`, { assigneeId: USER_IDS.officer }, env.officer);
    assert.equal(taken.json().assignee.id, USER_IDS.officer);
    assert.equal(taken.json().messages.at(-1).event, 'assigned:Hugo Bernard');
    assert.ok((await ids('pageSize=50&status=active&assignee=me')).includes(ticket.id));

    const replied = await postJson(env.service, `/tickets/${ticket.id}/messages`, { body: 'On regarde.', attachmentKeys: [], status: 'WAITING_PLAYER' }, env.officer);
    assert.equal(replied.json().status, 'WAITING_PLAYER');
    assert.equal(replied.json().messages.at(-1).event, 'status:WAITING_PLAYER');
    assert.equal((await env.get('/staff/tickets/summary', env.officer)).json().awaiting, awaitingBefore - 1);

    const answered = await postJson(env.service, `/tickets/${ticket.id}/messages`, { body: 'Merci !', attachmentKeys: [] }, env.player);
    assert.equal(answered.json().awaitingStaff, true);
    assert.equal(answered.json().status, 'IN_PROGRESS');

    const resolved = await env.patch(`/staff/tickets/${ticket.id}`, { status: 'RESOLVED' }, env.officer);
    assert.equal(resolved.statusCode, 200, resolved.body);
    assert.equal(resolved.json().messages.at(-1).event, 'status:RESOLVED');
    assert.ok(!(await ids('pageSize=50&status=active')).includes(ticket.id));
    const unassigned = await env.patch(`/staff/tickets/${ticket.id}`, { assigneeId: null }, env.officer);
    assert.equal(unassigned.statusCode, 200, unassigned.body);
    assert.equal(unassigned.json().messages.at(-1).event, 'unassigned');
  });

  it('refuses a whitelist ticket without a server, short texts and an empty message', async () => {
    const env = await started();
    const base = { categoryId: 'tcat-whitelist', serverId: 'srv-origin', subject: 'Un sujet', body: 'Un message assez long.', attachmentKeys: [] };
    const cases: [string, object][] = [
      ['whitelist without server', { ...base, serverId: null }],
      ['subject of four characters with spaces', { ...base, subject: '   abcd   ' }],
      ['message under ten characters once trimmed', { ...base, body: '  court  ' }],
      ['unknown category', { ...base, categoryId: 'tcat-nope' }],
      ['unknown server', { ...base, serverId: 'srv-nope' }],
    ];
    for (const [name, body] of cases) {
      const response = await postJson(env.service, '/tickets', body, env.player);
      assert.equal(response.statusCode, 400, `${name}: ${response.body}`);
    }
    const empty = await postJson(env.service, '/tickets/tkt-1038/messages', { body: '   ', attachmentKeys: [] }, env.player);
    assert.equal(empty.statusCode, 400);
  });

  it('closes a ticket left waiting on the player for seven days', async () => {
    const env = await started();
    env.service.ctx.clock.advance(8 * 24 * 60 * 60 * 1000);
    const player = (await signIn(env.service, USER_IDS.player)).accessToken;
    const ticket = (await env.get('/tickets/tkt-1042', player)).json();
    assert.equal(ticket.status, 'CLOSED');
    assert.equal(ticket.can.reply, false);
    assert.match(ticket.messages.at(-1).event, /^auto/);
    assert.equal((await env.get('/tickets/tkt-1038', player)).json().status, 'OPEN');
  });
});
