import assert from 'node:assert/strict';
import { describe, it } from 'node:test';
import { USER_IDS } from '../src/seed/users.ts';
import { control, getAuthed, newService, postJson, signIn } from './helpers.ts';

interface Summary {
  id: string;
  slug: string;
  isRead: boolean;
  serverId: string | null;
  serverName: string | null;
  coverUrl: string | null;
  publishedAt: string;
}
interface Page {
  items: Summary[];
  total: number;
  page: number;
  pageSize: number;
}

type Service = ReturnType<typeof newService>;

async function listSlugs(service: Service, token: string, query: string): Promise<{ slugs: string[]; total: number }> {
  const page: Page = (await getAuthed(service, `/patch-notes${query}`, token)).json();
  return { slugs: page.items.map((item) => item.slug), total: page.total };
}

async function serverOf(service: Service, token: string, id: string) {
  const list: { id: string; unreadPatchNotes: number }[] = (await getAuthed(service, '/servers', token)).json();
  return list.find((server) => server.id === id);
}

describe('patch notes', () => {
  it('filters by scope and unread and pages newest first', async () => {
    const service = newService();
    const { accessToken } = await signIn(service, USER_IDS.player);
    const all: Page = (await getAuthed(service, '/patch-notes', accessToken)).json();
    assert.equal(all.pageSize, 24);
    assert.equal(all.total, all.items.length);
    const dates = all.items.map((item) => item.publishedAt);
    assert.deepEqual(dates, [...dates].sort().reverse());
    const newest = all.items.map((item) => item.slug);

    const cases: [query: string, slugs: string[], total?: number][] = [
      ['?scope=launcher', ['launcher-0-6-2', 'launcher-0-6-1', 'launcher-0-6-0']],
      ['?pageSize=3&scope=srv-origin&unread=true', ['origin-2-4', 'origin-carnaval', 'origin-2-3-1']],
      ['?scope=launcher&unread=true', ['launcher-0-6-2']],
      ['?scope=srv-nova', []],
      ['?scope=srv-prototype', []],
      ['?pageSize=2&page=2', newest.slice(2, 4), newest.length],
      ['?pageSize=2&page=99', [], newest.length],
    ];
    for (const [query, slugs, total] of cases) {
      const answer = await listSlugs(service, accessToken, query);
      assert.deepEqual(answer.slugs, slugs, query);
      if (total !== undefined) assert.equal(answer.total, total, query);
    }
    const unread = await listSlugs(service, accessToken, '?unread=true');
    assert.deepEqual(unread.slugs, all.items.filter((item) => !item.isRead).map((item) => item.slug));
    assert.ok(unread.slugs.length > 0 && unread.slugs.length < newest.length);
  });

  it('refuses queries outside the contract', async () => {
    const service = newService();
    const { accessToken } = await signIn(service, USER_IDS.player);
    for (const query of ['unread=false', 'pageSize=0', 'pageSize=101', 'page=0', 'scope=']) {
      const response = await getAuthed(service, `/patch-notes?${query}`, accessToken);
      assert.equal(response.statusCode, 400, query);
    }
  });

  it('names the server, resolves images against the service and answers 404 for unknown notes', async () => {
    const service = newService({ publicUrl: 'http://service.test' });
    const { accessToken } = await signIn(service, USER_IDS.player);
    const note = (await getAuthed(service, '/patch-notes/origin-2-4', accessToken)).json();
    assert.equal(note.serverName, 'Origin RP');
    assert.equal(note.coverUrl, 'http://service.test/media/covers/origin-harbour.svg');
    assert.match(note.content, /\]\(http:\/\/service\.test\/media\/covers\/origin-docks\.svg\)/);
    const cover = await service.app.inject({ url: '/media/covers/origin-harbour.svg' });
    assert.equal(cover.statusCode, 200);
    assert.match(String(cover.headers['content-type']), /image\/svg\+xml/);
    const launcher = (await getAuthed(service, '/patch-notes/launcher-0-6-2', accessToken)).json();
    assert.equal(launcher.serverId, null);
    assert.equal(launcher.serverName, null);
    for (const url of ['/patch-notes/nope', '/media/covers/nope.svg']) {
      assert.equal((await getAuthed(service, url, accessToken)).statusCode, 404, url);
    }
    assert.equal((await postJson(service, '/patch-notes/pn-999/read', {}, accessToken)).statusCode, 404);
  });

  it('tracks reading per player, in the list, the note and the server counts', async () => {
    const service = newService();
    const player = await signIn(service, USER_IDS.player);
    const admin = await signIn(service, USER_IDS.admin);
    const before = await serverOf(service, player.accessToken, 'srv-origin');
    const note = (await getAuthed(service, '/patch-notes/origin-2-4', player.accessToken)).json();
    assert.equal(note.isRead, false);
    for (let attempt = 0; attempt < 2; attempt += 1) {
      assert.equal((await postJson(service, `/patch-notes/${note.id}/read`, {}, player.accessToken)).statusCode, 204);
    }
    assert.equal((await getAuthed(service, '/patch-notes/origin-2-4', player.accessToken)).json().isRead, true);
    assert.equal((await serverOf(service, player.accessToken, 'srv-origin'))?.unreadPatchNotes, (before?.unreadPatchNotes ?? 0) - 1);
    const detail = (await getAuthed(service, '/servers/origin', player.accessToken)).json();
    assert.deepEqual(detail.latestPatchNotes.map((item: Summary) => [item.slug, item.isRead]), [
      ['origin-2-4', true],
      ['origin-carnaval', false],
      ['origin-2-3-1', false],
    ]);
    assert.ok(!(await listSlugs(service, player.accessToken, '?unread=true')).slugs.includes('origin-2-4'));
    // Another player's reading is their own.
    assert.equal((await getAuthed(service, '/patch-notes/origin-2-4', admin.accessToken)).json().isRead, false);
  });

  it('publishes a note through test control and tells only the players who may see it', async () => {
    const service = newService();
    const player = await signIn(service, USER_IDS.player);
    const outsider = await signIn(service, USER_IDS.officer);
    const before = await serverOf(service, player.accessToken, 'srv-coulisses');
    const published = await control(service, '/patch-notes', { title: 'Répétition générale', serverId: 'srv-coulisses', version: '0.9', tags: ['EVENT'] });
    assert.equal(published.statusCode, 201);
    const { slug } = published.json();
    assert.deepEqual((await listSlugs(service, player.accessToken, '?pageSize=1')).slugs, [slug]);
    assert.equal((await serverOf(service, player.accessToken, 'srv-coulisses'))?.unreadPatchNotes, (before?.unreadPatchNotes ?? 0) + 1);
    assert.equal((await getAuthed(service, `/patch-notes/${slug}`, outsider.accessToken)).statusCode, 404);

    const notified = service.ctx.realtime.events().filter((event) => event.event === 'notification:new');
    const recipients = notified.map((event) => event.userId).sort();
    assert.deepEqual(recipients, [USER_IDS.admin, USER_IDS.player].sort());
    const payload = notified[0].payload as { type: string; link: string };
    assert.equal(payload.type, 'PATCH_NOTE');
    assert.equal(payload.link, `/patch-notes/${slug}`);

    const refusals = [
      { title: 'X' },
      { title: 'Sans serveur', serverId: 'srv-nulle-part' },
      { title: 'Doublon', slug: 'origin-2-4' },
      { title: 'Étiquette', tags: ['MEME'] },
    ];
    for (const body of refusals) assert.ok((await control(service, '/patch-notes', body)).statusCode >= 400, JSON.stringify(body));
  });
});
