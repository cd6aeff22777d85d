import assert from 'node:assert/strict';
import { describe, it } from 'node:test';
import { notificationTypes } from '@kestrova/contracts';
import { USER_IDS } from '../src/seed/users.ts';
import { control, getAuthed, newService, postJson, signIn } from './helpers.ts';

interface Page {
  items: { id: string; type: string; readAt: string | null; createdAt: string }[];
  nextCursor: string | null;
  unreadCount: number;
}

describe('notification feed', () => {
  it('pages newest first with a cursor, and counts every unread', async () => {
    const service = newService();
    const { accessToken } = await signIn(service, USER_IDS.player);
    const seen: string[] = [];
    let cursor: string | null = null;
    let pages = 0;
    do {
      const query: string = `/notifications?limit=10${cursor ? `&cursor=${encodeURIComponent(cursor)}` : ''}`;
      const page: Page = (await getAuthed(service, query, accessToken)).json();
      assert.equal(page.unreadCount, 5);
      seen.push(...page.items.map((item) => item.id));
      cursor = page.nextCursor;
      pages += 1;
    } while (cursor !== null);
    assert.equal(pages, 3);
    assert.equal(seen.length, 25);
    assert.equal(new Set(seen).size, 25);
    const all: Page = (await getAuthed(service, '/notifications?limit=50', accessToken)).json();
    assert.deepEqual(all.items.map((item) => item.id), seen);
    const dates = all.items.map((item) => item.createdAt);
    assert.deepEqual(dates, [...dates].sort().reverse());
    assert.equal(all.nextCursor, null);

    const firstDefault: Page = (await getAuthed(service, '/notifications', accessToken)).json();
    assert.equal(firstDefault.items.length, 20);
    const unread: Page = (await getAuthed(service, '/notifications?filter=unread', accessToken)).json();
    assert.equal(unread.items.length, 5);
    assert.ok(unread.items.every((item) => item.readAt === null));
  });

  it('refuses queries outside the limits', async () => {
    const service = newService();
    const { accessToken } = await signIn(service, USER_IDS.player);
    const cases = [
      { query: 'limit=0', error: 'invalid_request' },
      { query: 'limit=51', error: 'invalid_request' },
      { query: 'limit=deux', error: 'invalid_request' },
      { query: 'filter=lues', error: 'invalid_request' },
      { query: 'cursor=bm9wZQ', error: 'invalid_cursor' },
    ];
    for (const { query, error } of cases) {
      const response = await getAuthed(service, `/notifications?${query}`, accessToken);
      assert.equal(response.statusCode, 400, query);
      assert.equal(response.json().error, error, query);
    }
  });

  it('keeps the next page in place when a notification arrives meanwhile', async () => {
    const service = newService();
    const { accessToken } = await signIn(service, USER_IDS.player);
    const first: Page = (await getAuthed(service, '/notifications?limit=5', accessToken)).json();
    await control(service, '/notifications', { userId: USER_IDS.player, type: 'ANNOUNCEMENT', title: 'Nouveauté' });
    const second: Page = (await getAuthed(service, `/notifications?limit=5&cursor=${first.nextCursor}`, accessToken)).json();
    const everything: Page = (await getAuthed(service, '/notifications?limit=50', accessToken)).json();
    assert.deepEqual(second.items.map((i) => i.id), everything.items.slice(6, 11).map((i) => i.id));
    assert.equal(second.unreadCount, 6);
  });

  it('marks one or all read and tells the user’s other connections', async () => {
    const service = newService();
    const { accessToken } = await signIn(service, USER_IDS.player);
    const unread: Page = (await getAuthed(service, '/notifications?filter=unread', accessToken)).json();
    const target = unread.items[0].id;
    assert.equal((await postJson(service, `/notifications/${target}/read`, undefined, accessToken)).statusCode, 204);
    assert.equal((await postJson(service, `/notifications/${target}/read`, undefined, accessToken)).statusCode, 204);
    assert.equal((await getAuthed(service, '/notifications', accessToken)).json().unreadCount, 4);
    assert.equal((await postJson(service, '/notifications/ntf-hugo-001/read', undefined, accessToken)).statusCode, 404);
    assert.equal((await postJson(service, '/notifications/read-all', undefined, accessToken)).statusCode, 204);
    assert.equal((await getAuthed(service, '/notifications', accessToken)).json().unreadCount, 0);

    const events = (await control(service, '/realtime/events', undefined, 'GET')).json();
    assert.deepEqual(
      events.map((e: { userId: string; event: string; payload: unknown }) => [e.userId, e.event, e.payload]),
      [
        [USER_IDS.player, 'notification:read', { ids: [target] }],
        [USER_IDS.player, 'notification:read', { all: true }],
      ],
    );
  });
});

describe('test-control pushes', () => {
  it('push every notification type to the feed head and to the user, and refuse a type that does not exist', async () => {
    const service = newService();
    const { accessToken } = await signIn(service, USER_IDS.player);
    const before: Page = (await getAuthed(service, '/notifications', accessToken)).json();
    for (const type of notificationTypes) {
      const pushed = await control(service, '/notifications', { userId: USER_IDS.player, type, title: `Essai ${type}`, link: '/tickets/tkt-1' });
      assert.equal(pushed.statusCode, 201, type);
    }
    const after: Page = (await getAuthed(service, `/notifications?limit=${notificationTypes.length}`, accessToken)).json();
    assert.deepEqual(after.items.map((n) => n.type), [...notificationTypes].reverse());
    assert.equal(after.unreadCount, before.unreadCount + notificationTypes.length);
    const events = (await control(service, '/realtime/events', undefined, 'GET')).json() as { event: string; payload: { type: string } }[];
    assert.deepEqual(events.filter((e) => e.event === 'notification:new').map((e) => e.payload.type), [...notificationTypes]);

    const refused = await control(service, '/notifications', { userId: USER_IDS.player, type: 'PARTY', title: 'Fête' });
    assert.equal(refused.statusCode, 400);
  });
});

describe('notification preferences', () => {
  it('answers the stored map and merges what is saved', async () => {
    const service = newService();
    const { accessToken } = await signIn(service, USER_IDS.player);
    assert.deepEqual((await getAuthed(service, '/me/notification-preferences', accessToken)).json(), {
      PATCH_NOTE: { inApp: true, native: false, sound: false },
    });
    const off = { inApp: false, native: true, sound: true };
    const saved = await service.app.inject({
      method: 'PUT',
      url: '/me/notification-preferences',
      headers: { authorization: `Bearer ${accessToken}` },
      payload: { ANNOUNCEMENT: off },
    });
    assert.equal(saved.statusCode, 200);
    assert.deepEqual(saved.json(), { PATCH_NOTE: { inApp: true, native: false, sound: false }, ANNOUNCEMENT: off });
    assert.deepEqual((await getAuthed(service, '/me/notification-preferences', accessToken)).json(), saved.json());
  });

  it('refuses unknown types and incomplete channels', async () => {
    const service = newService();
    const { accessToken } = await signIn(service, USER_IDS.player);
    for (const payload of [{ PARTY: { inApp: true, native: true, sound: true } }, { ANNOUNCEMENT: { inApp: true } }, { ANNOUNCEMENT: { inApp: 'oui', native: true, sound: true } }]) {
      const response = await service.app.inject({
        method: 'PUT',
        url: '/me/notification-preferences',
        headers: { authorization: `Bearer ${accessToken}` },
        payload,
      });
      assert.equal(response.statusCode, 400, JSON.stringify(payload));
    }
  });
});
