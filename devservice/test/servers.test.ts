import assert from 'node:assert/strict';
import { describe, it } from 'node:test';
import { USER_IDS } from '../src/seed/users.ts';
import { control, getAuthed, newService, postJson, signIn } from './helpers.ts';

const SUMMARY_KEYS = ['accessType', 'bannerUrl', 'id', 'isPrivate', 'logoUrl', 'name', 'playerState', 'playersMax', 'playersOnline', 'slug', 'status', 'tagline', 'unreadPatchNotes'];

describe('server directory', () => {
  it('lists visible servers with one player state per server', async () => {
    const service = newService();
    const { accessToken } = await signIn(service, USER_IDS.player);
    const servers = (await getAuthed(service, '/servers', accessToken)).json();
    for (const server of servers) assert.deepEqual(Object.keys(server).sort(), SUMMARY_KEYS);
    const kinds = Object.fromEntries(servers.map((s: { slug: string; playerState: { kind: string } }) => [s.slug, s.playerState]));
    assert.deepEqual(kinds, {
      origin: { kind: 'READY' },
      horizon: { kind: 'RULES_PENDING', rulebookId: 'rb-horizon', rulebookTitle: "Règlement d'Horizon", version: 2 },
      atlas: { kind: 'READY' },
      nova: { kind: 'WHITELIST_REQUIRED' },
      solstice: { kind: 'WHITELIST_IN_REVIEW' },
      meridien: { kind: 'INTERVIEW_TO_SCHEDULE' },
      equinoxe: { kind: 'INTERVIEW_SCHEDULED', at: '2026-03-05T12:00:00.000Z' },
      cendres: { kind: 'WHITELIST_REJECTED', retryAvailableAt: '2026-03-09T10:00:00.000Z' },
      brume: { kind: 'MAINTENANCE', message: 'Migration de la base de données, retour prévu vers 21 h.' },
      vertige: { kind: 'MAINTENANCE', message: null },
      relique: { kind: 'OFFLINE' },
      coulisses: { kind: 'READY' },
    });
  });

  it('hides unpublished servers from everyone and private ones from non-members', async () => {
    const service = newService();
    const player = await signIn(service, USER_IDS.player);
    const officer = await signIn(service, USER_IDS.officer);
    const slugs = async (token: string) => (await getAuthed(service, '/servers', token)).json().map((s: { slug: string }) => s.slug);
    assert.ok((await slugs(player.accessToken)).includes('coulisses'));
    assert.ok(!(await slugs(officer.accessToken)).includes('coulisses'));
    for (const token of [player.accessToken, officer.accessToken]) assert.ok(!(await slugs(token)).includes('prototype'));

    const cases = [
      { token: officer.accessToken, slug: 'coulisses', status: 404 },
      { token: player.accessToken, slug: 'coulisses', status: 200 },
      { token: player.accessToken, slug: 'prototype', status: 404 },
      { token: player.accessToken, slug: 'inconnu', status: 404 },
      { token: player.accessToken, slug: 'origin', status: 200 },
    ];
    for (const { token, slug, status } of cases) {
      assert.equal((await getAuthed(service, `/servers/${slug}`, token)).statusCode, status, slug);
    }
  });

  it('details a server with its rulebooks', async () => {
    const service = newService();
    const { accessToken } = await signIn(service, USER_IDS.player);
    const detail = (await getAuthed(service, '/servers/horizon', accessToken)).json();
    assert.equal(detail.id, 'srv-horizon');
    assert.deepEqual(detail.rulebooks, [
      { id: 'rb-general', title: 'Règlement général', version: 2, accepted: true },
      { id: 'rb-horizon', title: "Règlement d'Horizon", version: 2, accepted: false },
    ]);
    assert.deepEqual(detail.latestPatchNotes.map((note: { slug: string }) => note.slug), ['horizon-saison-4', 'horizon-correctifs-train']);
    assert.equal(typeof detail.description, 'string');
  });
});

describe('rules acceptance', () => {
  it('moves the server from RULES_PENDING to READY', async () => {
    const service = newService();
    const { accessToken } = await signIn(service, USER_IDS.player);
    const rulebook = (await getAuthed(service, '/rules/rb-horizon', accessToken)).json();
    assert.equal(rulebook.accepted, false);
    assert.match(rulebook.content, /^# Règlement d'Horizon/);

    const accepted = await postJson(service, '/rules/rb-horizon/accept', { versionId: rulebook.currentVersion.id }, accessToken);
    assert.equal(accepted.statusCode, 204);
    const state = (await getAuthed(service, '/servers/horizon', accessToken)).json().playerState;
    assert.deepEqual(state, { kind: 'READY' });
    const listed = (await getAuthed(service, '/rules', accessToken)).json().find((r: { id: string }) => r.id === 'rb-horizon');
    assert.equal(listed.accepted, true);
    assert.ok(listed.acceptedAt);

    await control(service, '/clock/advance', { seconds: 600 });
    assert.equal((await postJson(service, '/rules/rb-horizon/accept', { versionId: rulebook.currentVersion.id }, accessToken)).statusCode, 204);
    const again = (await getAuthed(service, '/rules/rb-horizon', accessToken)).json();
    assert.equal(again.acceptedAt, listed.acceptedAt);
  });

  it('refuses an outdated or unknown version, and a rulebook with nothing published', async () => {
    const service = newService();
    const { accessToken } = await signIn(service, USER_IDS.player);
    const published = (await control(service, '/rules/rb-origin/publish', { changelog: 'Nouvelle règle.' })).json();
    assert.equal(published.version, 4);
    assert.equal((await getAuthed(service, '/servers/origin', accessToken)).json().playerState.kind, 'RULES_PENDING');

    const cases = [
      { id: 'rb-origin', versionId: 'rbv-origin-3', status: 409, error: 'outdated_version' },
      { id: 'rb-origin', versionId: 'rbv-nulle', status: 404, error: 'not_found' },
      { id: 'rb-relique', versionId: 'rbv-relique-1', status: 409, error: 'no_published_version' },
      { id: 'rb-inconnu', versionId: 'rbv-origin-3', status: 404, error: 'not_found' },
    ];
    for (const { id, versionId, status, error } of cases) {
      const response = await postJson(service, `/rules/${id}/accept`, { versionId }, accessToken);
      assert.equal(response.statusCode, status, `${id} ${versionId}`);
      assert.equal(response.json().error, error);
    }
    assert.equal((await postJson(service, '/rules/rb-origin/accept', { versionId: published.id }, accessToken)).statusCode, 204);
    assert.equal((await getAuthed(service, '/servers/origin', accessToken)).json().playerState.kind, 'READY');
  });

  it('lists the general rulebook first and only rulebooks of visible servers', async () => {
    const service = newService();
    const { accessToken } = await signIn(service, USER_IDS.officer);
    const rules = (await getAuthed(service, '/rules', accessToken)).json();
    assert.deepEqual(rules.map((r: { id: string }) => r.id), ['rb-general', 'rb-origin', 'rb-horizon', 'rb-relique']);
    const relique = rules.find((r: { id: string }) => r.id === 'rb-relique');
    assert.equal(relique.currentVersion, null);
    assert.equal(relique.serverName, 'Relique');
  });
});

describe('launch', () => {
  it('answers the launch instruction only when the player may play', async () => {
    const service = newService();
    const { accessToken } = await signIn(service, USER_IDS.player);
    const cases = [
      { id: 'srv-origin', status: 200, body: { method: 'PROTOCOL_URL', url: 'steam://run/1841660//--connect%20203.0.113.10%3A7777/' } },
      { id: 'srv-atlas', status: 200, body: { method: 'EXECUTABLE', target: 'NanosWorld.exe', args: ['--connect', '203.0.113.12:7777'] } },
      { id: 'srv-horizon', status: 403, error: 'rules_pending' },
      { id: 'srv-nova', status: 403, error: 'whitelist_required' },
      { id: 'srv-brume', status: 409, error: 'server_unavailable' },
      { id: 'srv-relique', status: 409, error: 'server_unavailable' },
      { id: 'srv-prototype', status: 404, error: 'not_found' },
    ];
    for (const { id, status, body, error } of cases) {
      const response = await postJson(service, `/servers/${id}/launch`, undefined, accessToken);
      assert.equal(response.statusCode, status, id);
      if (body) assert.deepEqual(response.json(), body);
      else assert.equal(response.json().error, error);
    }
  });
});
