import assert from 'node:assert/strict';
import { createHash } from 'node:crypto';
import { after, before, beforeEach, describe, it } from 'node:test';
import { startServer, type RunningService } from '../src/index.ts';
import { USER_IDS } from '../src/seed/users.ts';
import { SEED_TIME, authHeader, controlFetch, readJson, signIn } from './helpers.ts';

const PATH = 'Maps/Centre-ville/Place du marché.umap';

let running: RunningService;
let fileUrl: string;
let packUrl: string;
const urlOf = (path: string) => `${packUrl}/${path.split('/').map(encodeURIComponent).join('/')}`;
let download: { authorization: string };
let expected: { size: number; digest: string };

const sha256 = (bytes: Uint8Array) => createHash('sha256').update(bytes).digest('hex');

const control = (path: string, body?: unknown) => controlFetch(running, path, body);

async function fetchFile(url = fileUrl) {
  const response = await fetch(url, { headers: download });
  return { status: response.status, bytes: new Uint8Array(await response.arrayBuffer()) };
}

before(async () => {
  running = await startServer({ port: 0, testControl: true, seedTime: SEED_TIME });
});
after(async () => running.close());
beforeEach(async () => {
  await control('/reset');
  const { accessToken } = await signIn(running.service, USER_IDS.player);
  const assets = await readJson(fetch(`${running.url}/servers/srv-origin/assets`, { headers: authHeader(accessToken) }));
  download = authHeader(assets.token);
  packUrl = `${assets.baseUrl}/origin-core`;
  fileUrl = urlOf(PATH);
  const manifest = await readJson(fetch(`${running.url}/servers/srv-origin/assets/origin-core/manifest`, { headers: authHeader(accessToken) }));
  const [, size, digest] = manifest.files.find(([path]: [string]) => path === PATH);
  expected = { size, digest };
});

describe('file service faults', () => {
  it('answers an injected status for the given number of requests, then the file', async () => {
    assert.equal((await control('/files/faults', { status: 500, times: 2 })).status, 201);
    const first = await fetchFile();
    assert.equal(first.status, 500);
    assert.equal(JSON.parse(Buffer.from(first.bytes).toString()).error, 'injected_failure');
    assert.equal((await fetchFile()).status, 500);
    const third = await fetchFile();
    assert.equal(third.status, 200);
    assert.equal(sha256(third.bytes), expected.digest);
  });

  it('cuts or corrupts bodies while keeping the answer well-formed', async () => {
    await control('/files/faults', { faults: [{ cutBytes: 1 }, { corrupt: true }] });
    const short = await fetchFile();
    assert.equal(short.status, 200);
    assert.equal(short.bytes.length, expected.size - 1);
    const wrong = await fetchFile();
    assert.equal(wrong.bytes.length, expected.size);
    assert.notEqual(sha256(wrong.bytes), expected.digest);
    assert.equal(sha256((await fetchFile()).bytes), expected.digest);
  });

  it('drops the connection mid-body', async () => {
    await control('/files/faults', { abortAfterBytes: 1000 });
    await assert.rejects(fetchFile());
    assert.equal((await fetchFile()).bytes.length, expected.size);
  });

  it('stalls a body until the client gives up', async () => {
    await control('/files/faults', { stall: true });
    const controller = new AbortController();
    const response = await fetch(fileUrl, { headers: download, signal: controller.signal });
    assert.equal(response.status, 200);
    assert.equal(response.headers.get('content-length'), String(expected.size));
    const reader = response.body!.getReader();
    let received = 0;
    while (received < Math.floor(expected.size / 2)) {
      const chunk = await reader.read();
      assert.ok(!chunk.done);
      received += chunk.value.length;
    }
    assert.equal(received, Math.floor(expected.size / 2));
    const pending = reader.read();
    const outcome = await Promise.race([pending.then(() => 'data'), new Promise((resolve) => setTimeout(resolve, 200, 'held'))]);
    assert.equal(outcome, 'held');
    controller.abort();
    await assert.rejects(pending);
  });

  it('applies a fault only to matching files and logs what it received', async () => {
    await control('/files/faults', { status: 503, pathContains: 'Phare' });
    assert.equal((await fetchFile()).status, 200);
    assert.equal((await fetchFile(urlOf('Maps/Port/Phare.umap'))).status, 503);
    const log = await readJson(controlFetch(running, '/files/requests', undefined, 'GET'));
    assert.deepEqual(
      log.map((entry: { path: string; status: number; fault: unknown }) => [entry.path, entry.status, entry.fault !== null]),
      [[PATH, 200, false], ['Maps/Port/Phare.umap', 503, true]],
    );
    assert.deepEqual(await readJson(controlFetch(running, '/files/faults', undefined, 'GET')), []);
  });

  it('refuses a fault without any effect', async () => {
    const response = await control('/files/faults', { pathContains: 'Phare' });
    assert.equal(response.status, 400);
    assert.equal((await readJson(response)).error, 'invalid_request');
  });
});
