import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, beforeEach, describe, it } from 'node:test';
import { startServer, type RunningService } from '../src/index.ts';
import { SEED_TIME, controlFetch, readJson } from './helpers.ts';

// A key pair of the test's own, standing for the one the development build makes.
const work = mkdtempSync(join(tmpdir(), 'kestrova-feed-test-'));
const signingDir = join(work, 'update-signing');
const debPath = join(work, 'launcher.deb');
let running: RunningService;

const feed = async () => readJson(fetch(`${running.url}/launcher/latest.json`));
const publish = (body: object) => controlFetch(running, '/launcher-release', { debPath, ...body });

/** Whether Debian's minisign accepts `bytes` under the manifest's signature and the public key. */
function minisignAccepts(bytes: Buffer, signature: string, fileName: string): boolean {
  const dir = mkdtempSync(join(work, 'verify-'));
  writeFileSync(join(dir, fileName), bytes);
  writeFileSync(join(dir, `${fileName}.minisig`), signature);
  try {
    execFileSync('minisign', ['-V', '-q', '-p', join(signingDir, 'update.pub'), '-m', join(dir, fileName)], { stdio: 'ignore' });
    return true;
  } catch {
    return false;
  }
}

before(async () => {
  execFileSync('mkdir', ['-p', signingDir]);
  execFileSync('minisign', ['-G', '-W', '-p', join(signingDir, 'update.pub'), '-s', join(signingDir, 'update.key')], { stdio: 'ignore' });
  writeFileSync(debPath, Buffer.from('a launcher package, for the feed only\n'));
  running = await startServer({ port: 0, testControl: true, seedTime: SEED_TIME, updateSigningDir: signingDir });
});
after(async () => {
  await running.close();
  rmSync(work, { recursive: true, force: true });
});
beforeEach(async () => {
  await controlFetch(running, '/reset', {});
});

describe('launcher release feed', () => {
  it('offers nothing newer than the shipped version until a release is published', async () => {
    const manifest = await feed();
    assert.equal(manifest.version, '0.6.2');
    assert.deepEqual(manifest.platforms, {});
  });

  it('serves a published release signed for its file and version', async () => {
    const answer = await publish({ version: '0.6.3', notes: 'Corrections' });
    assert.equal(answer.status, 200);
    const manifest = await feed();
    assert.equal(manifest.version, '0.6.3');
    assert.equal(manifest.notes, 'Corrections');
    assert.ok(!Number.isNaN(Date.parse(manifest.pub_date)));
    const entry = manifest.platforms['linux-x86_64'];
    assert.equal(entry.url, `${running.url}/launcher/files/kestrova-launcher_0.6.3_amd64.deb`);
    assert.match(entry.signature, /^trusted comment: timestamp:\d+ file:kestrova-launcher_0\.6\.3_amd64\.deb version:0\.6\.3$/m);
    const artefact = await fetch(entry.url);
    assert.equal(artefact.status, 200);
    const bytes = Buffer.from(await artefact.arrayBuffer());
    assert.equal(artefact.headers.get('content-length'), String(bytes.length));
    assert.ok(minisignAccepts(bytes, entry.signature, 'kestrova-launcher_0.6.3_amd64.deb'));
    assert.equal((await fetch(`${running.url}/launcher/files/kestrova-launcher_0.6.4_amd64.deb`)).status, 404);
  });

  it('offers the Windows installer beside the Debian package, each signed for its own file', async () => {
    assert.equal((await publish({ version: '0.6.3', windowsInstallerPath: debPath })).status, 200);
    const { platforms } = await feed();
    const files = { 'linux-x86_64': 'kestrova-launcher_0.6.3_amd64.deb', 'windows-x86_64': 'KestrovaLauncher-0.6.3-setup.exe' };
    for (const [target, fileName] of Object.entries(files)) {
      const entry = platforms[target];
      assert.equal(entry.url, `${running.url}/launcher/files/${fileName}`);
      const bytes = Buffer.from(await (await fetch(entry.url)).arrayBuffer());
      assert.ok(minisignAccepts(bytes, entry.signature, fileName), target);
      // The trusted comment binds the signature to its file and version.
      assert.ok(entry.signature.includes(`trusted comment: timestamp:`) && entry.signature.includes(` file:${fileName} version:0.6.3\n`), target);
    }
    const windowsOnly = await controlFetch(running, '/launcher-release', { version: '0.6.4', windowsInstallerPath: debPath });
    assert.equal(windowsOnly.status, 200);
    assert.deepEqual(Object.keys((await feed()).platforms), ['windows-x86_64']);
  });

  it('publishes the faults a test asks for', async () => {
    await publish({ version: '0.6.3', fault: 'bad-signature' });
    const entry = (await feed()).platforms['linux-x86_64'];
    const bytes = Buffer.from(await (await fetch(entry.url)).arrayBuffer());
    assert.equal(minisignAccepts(bytes, entry.signature, 'kestrova-launcher_0.6.3_amd64.deb'), false);

    await publish({ version: '0.6.3', fault: 'missing-platform' });
    const platforms = (await feed()).platforms;
    assert.equal(platforms['linux-x86_64'], undefined);
    assert.equal(platforms['windows-x86_64'], undefined);
    assert.equal(Object.keys(platforms).length, 1);

    await publish({ version: '0.6.3', fault: 'endless-body' });
    const endless = await fetch((await feed()).platforms['linux-x86_64'].url);
    assert.equal(endless.headers.get('content-length'), null);
    const reader = endless.body!.getReader();
    let received = 0;
    while (received < 1024 * 1024) received += (await reader.read()).value!.length;
    await reader.cancel();
  });

  it('refuses a release it cannot sign or serve', async () => {
    assert.equal((await publish({ version: '0.6.3', debPath: join(work, 'missing.deb') })).status, 404);
    assert.equal((await publish({ version: '../0.6.3' })).status, 400);
    assert.equal((await publish({ version: '0.6.3', fault: 'slow' })).status, 400);
    assert.equal((await feed()).version, '0.6.2');
  });
});
