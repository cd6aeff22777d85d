// Self-update in the real launcher, installed from its Debian package, under
// Xvfb: the stand-in's feed offers a newer release (a copy of the package with
// a bumped version, signed with the development key); installing it goes
// through dpkg and the launcher restarts from the installed path. A release
// whose artefact does not match its signature is never installed.
// Installs packages system-wide: runs as root, like the test machines.
import assert from 'node:assert/strict';
import { execFileSync, spawnSync } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, readdirSync, readlinkSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { after, before, beforeEach, test } from 'node:test';
import { fileURLToPath } from 'node:url';
import { artifacts, clickButton, createDesktopHome, launcherBinary, screenText } from '../support/launcherSession.mjs';
import { waitFor } from '../support/processes.mjs';
import { control, resetService } from '../support/service.mjs';
import { startLauncherSession } from '../support/webdriver.mjs';
import { captureLauncherWindow } from '../support/windowCapture.mjs';
import { startWindowManager } from '../support/windowManager.mjs';

const root = fileURLToPath(new URL('../../', import.meta.url));
const buildDir = resolve(process.env.KESTROVA_BUILD_DIR ?? '../build/dev');
const installedBinary = '/usr/bin/kestrova-launcher';
const work = mkdtempSync(join(tmpdir(), 'kestrova-update-e2e-'));
let shipped; // the package of this build, version 0.6.2
let newer; // the same files as version 0.6.3
let desktop;
let windowManager;

const installedVersion = () =>
  spawnSync('dpkg-query', ['-W', '-f=${Status} ${Version}', 'kestrova-launcher'], { encoding: 'utf8' }).stdout;

/** A copy of `deb` that says it is `version`. */
function rebadged(deb, version) {
  const tree = join(work, `tree-${version}`);
  execFileSync('dpkg-deb', ['-R', deb, tree]);
  const control = join(tree, 'DEBIAN/control');
  writeFileSync(control, readFileSync(control, 'utf8').replace(/^Version: .*$/m, `Version: ${version}`));
  const out = join(work, `kestrova-launcher_${version}_amd64.deb`);
  execFileSync('dpkg-deb', ['--root-owner-group', '-Zxz', '--build', tree, out], { stdio: 'ignore' });
  return out;
}

/** Launchers of this suite (by their HOME), with the file each one runs. */
function suiteLaunchers() {
  return readdirSync('/proc')
    .filter((entry) => /^\d+$/.test(entry))
    .flatMap((pid) => {
      try {
        if (readFileSync(`/proc/${pid}/comm`, 'utf8').trim() !== 'kestrova-launch') return [];
        if (!readFileSync(`/proc/${pid}/environ`, 'utf8').split('\0').includes(`HOME=${desktop.home}`)) return [];
        return [{ pid: Number(pid), exe: readlinkSync(`/proc/${pid}/exe`) }];
      } catch {
        return [];
      }
    });
}

function endSuiteLaunchers() {
  for (const { pid } of suiteLaunchers()) process.kill(pid, 'SIGTERM');
}

before(async () => {
  assert.equal(process.getuid(), 0, 'installs packages with dpkg: run as root');
  assert.ok(existsSync(launcherBinary), `launcher not built: ${launcherBinary}`);
  assert.ok(existsSync(join(buildDir, 'update-signing/update.key')), 'the development build made no update key');
  shipped = execFileSync('bash', [join(root, 'scripts/package-deb.sh'), buildDir, work], { encoding: 'utf8' }).trim();
  newer = rebadged(shipped, '0.6.3');
  desktop = await createDesktopHome();
  windowManager = await startWindowManager(desktop.env);
});
beforeEach(async () => {
  await resetService();
  execFileSync('dpkg', ['-i', shipped], { stdio: 'ignore' });
  assert.match(installedVersion(), /install ok installed 0\.6\.2$/);
});
after(async () => {
  if (desktop) endSuiteLaunchers();
  spawnSync('dpkg', ['-r', 'kestrova-launcher'], { stdio: 'ignore' });
  await windowManager?.stop();
  await desktop?.dispose();
  rmSync(work, { recursive: true, force: true });
});

/** The launcher as installed by the package, driven through WebDriver. */
async function installedLauncher(run) {
  const session = await startLauncherSession({ binary: installedBinary, env: desktop.env });
  try {
    return await run(session);
  } finally {
    await session.close();
    endSuiteLaunchers();
    await waitFor(() => suiteLaunchers().length === 0, { what: 'the launchers of the suite to end' });
  }
}

// Calls the bridge the way the interface does, leaving the outcome in the page
// (the install outlasts a WebDriver script's time limit).
const startNativeUpdate = `
  const b = window.__KESTROVA_BRIDGE__;
  window.__update = { events: [] };
  (async () => {
    try {
      const record = await b.invoke('updater:check', { timeout: 15000 });
      window.__update.record = record;
      if (!record) return (window.__update.done = true);
      const channel = b.transformCallback((d) => { if (!('end' in d)) window.__update.events.push(d.message); });
      await b.invoke('updater:download-and-install', { rid: record.rid, onEvent: '__CHANNEL__:' + channel });
      window.__update.installed = true;
    } catch (error) {
      window.__update.error = String(error);
    }
    window.__update.done = true;
  })();
  return null;`;

// The interface checks for updates as it starts, and a check that ends replaces
// the release an earlier one found: a download begun before the interface's own
// check has ended could lose its release. Its prompt shows once that check is over.
const interfaceOffered = (launcher) =>
  waitFor(async () => (await launcher.execute(screenText)).includes('Mise à jour disponible'), {
    timeoutMs: 30000,
    what: "the interface's own offer",
  });

async function nativeUpdate(launcher) {
  await waitFor(() => launcher.execute('return !!window.__KESTROVA_BRIDGE__'), { timeoutMs: 30000, what: 'the bridge' });
  await launcher.execute(startNativeUpdate);
  await waitFor(() => launcher.execute('return window.__update.done === true'), { timeoutMs: 120000, what: 'the update' });
  return launcher.execute('return window.__update');
}

/** The launcher restarted by the update runs the newly installed file, with the same process id. */
async function restartedFromInstalledPath(pid) {
  // Until it restarts, the process still runs the replaced file (its exe reads "… (deleted)").
  await waitFor(() => {
    const now = suiteLaunchers();
    return now.length === 1 && now[0].pid === pid && now[0].exe === installedBinary;
  }, { timeoutMs: 30000, what: 'the launcher restarted from the installed file' });
  await waitFor(() => spawnSync('xdotool', ['search', '--name', '^Kestrova Launcher$'], { env: desktop.env }).status === 0, {
    timeoutMs: 30000,
    what: 'the restarted window',
  });
}

test('native side: a newer signed release is verified, installed with dpkg, and the restart runs it', async () => {
  await control('POST', '/launcher-release', { version: '0.6.3', debPath: newer, notes: 'Corrections du lanceur' });
  await installedLauncher(async (launcher) => {
    const [before] = suiteLaunchers();
    assert.equal(before.exe, installedBinary);
    await interfaceOffered(launcher);
    const outcome = await nativeUpdate(launcher);
    assert.equal(outcome.error, undefined);
    assert.equal(outcome.installed, true);
    assert.deepEqual(
      { current: outcome.record.currentVersion, version: outcome.record.version, body: outcome.record.body },
      { current: '0.6.2', version: '0.6.3', body: 'Corrections du lanceur' },
    );
    const size = readFileSync(newer).length;
    assert.deepEqual(outcome.events[0], { event: 'Started', data: { contentLength: size } });
    assert.deepEqual(outcome.events.at(-1), { event: 'Finished' });
    assert.equal(outcome.events.filter((e) => e.event === 'Progress').reduce((n, e) => n + e.data.chunkLength, 0), size);
    assert.match(installedVersion(), /install ok installed 0\.6\.3$/);

    await launcher.execute(`window.__KESTROVA_BRIDGE__.invoke('process:restart', {}); return null;`).catch(() => {});
    await restartedFromInstalledPath(before.pid);
  });
});

test('native side: an artefact that does not match its signature is refused and nothing is installed', async () => {
  await control('POST', '/launcher-release', { version: '0.6.3', debPath: newer, fault: 'bad-signature' });
  await installedLauncher(async (launcher) => {
    await interfaceOffered(launcher);
    const outcome = await nativeUpdate(launcher);
    assert.equal(outcome.installed, undefined);
    assert.match(outcome.error, /signature invalide/);
    assert.equal(outcome.events.at(-1)?.event, 'Progress', 'no Finished event before verification');
    assert.match(installedVersion(), /install ok installed 0\.6\.2$/);
  });
});

test('native side: nothing newer, a missing platform entry and an endless body', async () => {
  await installedLauncher(async (launcher) => {
    assert.equal((await nativeUpdate(launcher)).record, null, 'the shipped version is not offered again');
    await control('POST', '/launcher-release', { version: '0.6.3', debPath: newer, fault: 'missing-platform' });
    assert.match((await nativeUpdate(launcher)).error, /linux-x86_64/);
    await control('POST', '/launcher-release', { version: '0.6.3', debPath: newer, fault: 'endless-body' });
    assert.match((await nativeUpdate(launcher)).error, /téléchargement interrompu/);
    assert.match(installedVersion(), /install ok installed 0\.6\.2$/);
  });
});

test('native side: a release older than the installed package is not offered, whatever the running version', async () => {
  // A launcher left running at 0.6.2 while the system has 0.6.4 must not take it back to 0.6.3.
  execFileSync('dpkg', ['-i', rebadged(shipped, '0.6.4')], { stdio: 'ignore' });
  await control('POST', '/launcher-release', { version: '0.6.3', debPath: newer });
  await installedLauncher(async (launcher) => {
    const outcome = await nativeUpdate(launcher);
    assert.equal(outcome.error, undefined);
    assert.equal(outcome.record, null);
    assert.match(installedVersion(), /install ok installed 0\.6\.4$/);
  });
});

const pageText = (launcher) => launcher.execute(screenText);

test('the prompt installs a newer release and the launcher restarts into it', async () => {
  await control('POST', '/launcher-release', { version: '0.6.3', debPath: newer, notes: 'Corrections du lanceur' });
  await installedLauncher(async (launcher) => {
    const [before] = suiteLaunchers();
    await waitFor(async () => (await pageText(launcher)).includes('Mise à jour disponible'), { timeoutMs: 30000, what: 'the update prompt' });
    const text = await pageText(launcher);
    assert.ok(text.includes('La version 0.6.3 du launcher est disponible (tu as la 0.6.2).'), text);
    assert.ok(text.includes('Corrections du lanceur'), text);
    captureLauncherWindow(desktop.env, `${artifacts}update-prompt-launcher-fr.png`);
    assert.equal(await launcher.execute(clickButton('Installer maintenant')), true);
    await waitFor(() => installedVersion().endsWith('install ok installed 0.6.3'), { timeoutMs: 120000, what: 'the install' });
    await restartedFromInstalledPath(before.pid);
  });
});

test('a release whose signature does not match shows the failure with Réessayer and installs nothing', async () => {
  await control('POST', '/launcher-release', { version: '0.6.3', debPath: newer, fault: 'bad-signature' });
  await installedLauncher(async (launcher) => {
    await waitFor(async () => (await pageText(launcher)).includes('Mise à jour disponible'), { timeoutMs: 30000, what: 'the update prompt' });
    assert.equal(await launcher.execute(clickButton('Installer maintenant')), true);
    await waitFor(async () => (await pageText(launcher)).includes('La mise à jour a échoué'), { timeoutMs: 60000, what: 'the failure overlay' });
    const text = await pageText(launcher);
    assert.ok(text.includes('Réessayer') && text.includes('Plus tard'), text);
    assert.match(text, /signature invalide/);
    captureLauncherWindow(desktop.env, `${artifacts}update-failed-launcher-fr.png`);
    assert.match(installedVersion(), /install ok installed 0\.6\.2$/);
    assert.equal(suiteLaunchers().length, 1, 'the running launcher stays');
  });
});
