import assert from 'node:assert/strict';
import { createHash } from 'node:crypto';
import { get as httpGet } from 'node:http';
import { after, before, beforeEach, describe, it } from 'node:test';
import { startServer, type RunningService } from '../src/index.ts';
import { USER_IDS } from '../src/seed/users.ts';
import { SEED_TIME, authHeader, controlFetch, readJson, signIn } from './helpers.ts';

interface ServerAssets {
  packs: { name: string; version: string; fileCount: number; totalBytes: number; updatedAt: string }[];
  baseUrl: string | null;
  token: string | null;
  tokenExpiresAt: string | null;
}

type ManifestEntry = [string, number, string];

/** The file URL as the synchroniser builds it: each path segment percent-encoded. */
function fileUrl(baseUrl: string, pack: string, path: string): string {
  return `${baseUrl}/${pack}/${path.split('/').map(encodeURIComponent).join('/')}`;
}

const sha256 = (bytes: Uint8Array) => createHash('sha256').update(bytes).digest('hex');

let running: RunningService;

function rawGet(path: string, token: string): Promise<{ status: number | undefined; body: string }> {
  return new Promise((resolve, reject) => {
    const request = httpGet({ host: 'localhost', port: running.port, path, headers: authHeader(token) }, (response) => {
      let body = '';
      response.setEncoding('utf8');
      response.on('data', (chunk: string) => (body += chunk));
      response.on('end', () => resolve({ status: response.statusCode, body }));
    });
    request.on('error', reject);
  });
}
let accessToken: string;

async function call(path: string, init: RequestInit = {}) {
  return fetch(`${running.url}${path}`, init);
}

const control = (path: string, body?: unknown) => controlFetch(running, path, body);

async function assetsOf(serverId: string): Promise<ServerAssets> {
  return readJson(call(`/servers/${serverId}/assets`, { headers: authHeader(accessToken) }));
}

async function manifestOf(serverId: string, pack: string) {
  return readJson(call(`/servers/${serverId}/assets/${pack}/manifest`, { headers: authHeader(accessToken) }));
}

before(async () => {
  running = await startServer({ port: 0, testControl: true, seedTime: SEED_TIME });
});
after(async () => running.close());
beforeEach(async () => {
  await control('/reset');
  accessToken = (await signIn(running.service, USER_IDS.player)).accessToken;
});

describe('assets answer and manifest', () => {
  it('lists the packs, the file service and a download token', async () => {
    const assets = await assetsOf('srv-origin');
    assert.deepEqual(assets.packs.map((p) => p.name), ['origin-core', 'origin-vehicles']);
    assert.equal(assets.baseUrl, `${running.url}/files/srv-origin`);
    assert.ok(assets.token);
    assert.equal(Date.parse(assets.tokenExpiresAt!) - Date.now() > 500_000, true);
    for (const pack of assets.packs) {
      assert.match(pack.version, /^[0-9a-f]{16,64}$/);
      const manifest = await manifestOf('srv-origin', pack.name);
      assert.deepEqual(Object.keys(manifest), ['pack', 'version', 'files']);
      assert.equal(manifest.pack, pack.name);
      assert.equal(manifest.version, pack.version);
      assert.equal(manifest.files.length, pack.fileCount);
      assert.equal(manifest.files.reduce((sum: number, [, size]: ManifestEntry) => sum + size, 0), pack.totalBytes);
      for (const [path, size, digest] of manifest.files as ManifestEntry[]) {
        assert.equal(typeof path, 'string');
        assert.ok(Number.isInteger(size) && size >= 0);
        assert.match(digest, /^[0-9a-f]{64}$/);
      }
    }
    assert.deepEqual(await assetsOf('srv-atlas'), { packs: [], baseUrl: null, token: null, tokenExpiresAt: null });
  });

  it('keeps the manifest behind the access token', async () => {
    const { token } = await assetsOf('srv-origin');
    const cases = [
      { headers: {}, status: 401 },
      { headers: authHeader(token!), status: 401 },
      { headers: authHeader(accessToken), status: 200 },
    ];
    for (const { headers, status } of cases) {
      assert.equal((await call('/servers/srv-origin/assets/origin-core/manifest', { headers })).status, status);
    }
    assert.equal((await call('/servers/srv-origin/assets/inconnu/manifest', { headers: authHeader(accessToken) })).status, 404);
  });

  it('generates the same packs at every start', async () => {
    const other = await startServer({ port: 0, seedTime: SEED_TIME });
    try {
      const theirs = await readJson(fetch(`${other.url}/servers/srv-horizon/assets/horizon-maps/manifest`, {
        headers: authHeader((await signIn(other.service, USER_IDS.player)).accessToken),
      }));
      const ours = await manifestOf('srv-horizon', 'horizon-maps');
      assert.deepEqual(theirs, ours);
      assert.ok(ours.files.length > 200);
    } finally {
      await other.close();
    }
  });
});

describe('file service', () => {
  it('serves every file of a pack with the listed size and digest', async () => {
    const assets = await assetsOf('srv-origin');
    const manifest = await manifestOf('srv-origin', 'origin-core');
    const paths = (manifest.files as ManifestEntry[]).map(([path]) => path);
    assert.ok(paths.includes('Assets.toml'));
    assert.ok(paths.some((path) => path.includes(' ') && /[éèô]/.test(path)));
    assert.ok(paths.includes('Audio/Radio+FM.ogg'));
    for (const [path, size, digest] of manifest.files as ManifestEntry[]) {
      const response = await fetch(fileUrl(assets.baseUrl!, 'origin-core', path), { headers: authHeader(assets.token!) });
      assert.equal(response.status, 200, path);
      const bytes = new Uint8Array(await response.arrayBuffer());
      assert.equal(bytes.length, size, path);
      assert.equal(sha256(bytes), digest, path);
    }
  });

  it('checks the download token: missing, foreign, other server, expired', async () => {
    const origin = await assetsOf('srv-origin');
    const solstice = await assetsOf('srv-solstice');
    const url = fileUrl(origin.baseUrl!, 'origin-core', 'Assets.toml');
    const cases = [
      { headers: {}, status: 401, error: 'unauthorized' },
      { headers: authHeader(accessToken), status: 401, error: 'unauthorized' },
      { headers: authHeader(solstice.token!), status: 403, error: 'forbidden' },
      { headers: authHeader(origin.token!), status: 200 },
    ];
    for (const { headers, status, error } of cases) {
      const response = await fetch(url, { headers });
      assert.equal(response.status, status);
      if (error) assert.equal((await readJson(response)).error, error);
    }
    await control('/clock/advance', { seconds: 601 });
    const expired = await fetch(url, { headers: authHeader(origin.token!) });
    assert.equal(expired.status, 401);
    assert.equal((await readJson(expired)).error, 'token_expired');
  });

  it('refuses tokens expired through the test control, and a fresh assets answer works again', async () => {
    const before = await assetsOf('srv-origin');
    const url = fileUrl(before.baseUrl!, 'origin-core', 'LISEZ-MOI.txt');
    assert.deepEqual(await readJson(control('/files/expire-tokens')), { expired: 1 });
    assert.equal((await fetch(url, { headers: authHeader(before.token!) })).status, 401);
    const fresh = await assetsOf('srv-origin');
    assert.equal((await fetch(url, { headers: authHeader(fresh.token!) })).status, 200);
  });

  it('answers 404 for paths outside the pack', async () => {
    const { token } = await assetsOf('srv-origin');
    // Sent raw: URL-normalising clients would remove the dot segments before sending.
    for (const path of ['Maps/absent.umap', '%2E%2E/origin-vehicles/Assets.toml', '../origin-vehicles/Assets.toml', 'Maps%2FPort%2FPhare.umap']) {
      assert.equal((await rawGet(`/files/srv-origin/origin-core/${path}`, token!)).status, 404, path);
    }
    const malformed = await rawGet('/files/srv-origin/origin-core/%E0%A4%A', token!);
    assert.equal(malformed.status, 400);
    assert.equal(JSON.parse(malformed.body).error, 'invalid_request');
  });

  it('publishes a new pack version with changed and added files', async () => {
    const before = await manifestOf('srv-origin', 'origin-core');
    const response = await control('/packs/srv-origin/origin-core/publish', { changeFiles: 2, addFiles: 3 });
    assert.equal(response.status, 201);
    const after = await manifestOf('srv-origin', 'origin-core');
    assert.notEqual(after.version, before.version);
    assert.equal(after.files.length, before.files.length + 3);
    const changed = (after.files as ManifestEntry[]).filter(([path, , digest]) =>
      (before.files as ManifestEntry[]).some(([p, , d]) => p === path && d !== digest),
    );
    assert.deepEqual(changed.map(([path]) => path), ['Maps/Centre-ville/Place du marché.umap', 'Maps/Centre-ville/Quai des brumes.umap']);
    const { packs, baseUrl, token } = await assetsOf('srv-origin');
    assert.equal(packs[0].version, after.version);
    const [path, size, digest] = changed[0];
    const bytes = new Uint8Array(await (await fetch(fileUrl(baseUrl!, 'origin-core', path), { headers: authHeader(token!) })).arrayBuffer());
    assert.equal(bytes.length, size);
    assert.equal(sha256(bytes), digest);

    await control('/reset');
    accessToken = (await signIn(running.service, USER_IDS.player)).accessToken;
    assert.deepEqual(await manifestOf('srv-origin', 'origin-core'), before);
  });
});
