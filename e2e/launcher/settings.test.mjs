// The settings page and system notifications in the real launcher, under Xvfb
// with a window manager, a session bus and a fake notification server: the
// folder picker's choice checked, start at logon written and removed, the
// cache clearing the local indexes, and a push while the window is hidden
// reaching the notification server, whose click brings the window back on the
// notification's link.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { existsSync, mkdirSync, mkdtempSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import { setTimeout as sleep } from 'node:timers/promises';
import { artifacts, clickButton, createDesktopHome, launcherBinary, screenText, signedInMarker, withLauncher } from '../support/launcherSession.mjs';
import { waitFor } from '../support/processes.mjs';
import { startFakeDesktopServices } from '../support/fakeDesktopServices.mjs';
import { control, realtimeConnections, resetService } from '../support/service.mjs';
import { captureLauncherWindow } from '../support/windowCapture.mjs';
import { startWindowManager } from '../support/windowManager.mjs';

let desktop;
let windowManager;
let services;

before(async () => {
  assert.ok(existsSync(launcherBinary), `launcher not built: ${launcherBinary}`);
  await resetService();
  desktop = await createDesktopHome();
  windowManager = await startWindowManager(desktop.env);
  services = await startFakeDesktopServices(desktop.env);
});
after(async () => {
  services?.stop();
  await windowManager?.stop();
  await desktop?.dispose();
});

const visibleWindow = () =>
  spawnSync('xdotool', ['search', '--onlyvisible', '--name', '^Kestrova Launcher$'], { env: desktop.env, encoding: 'utf8' }).stdout.split('\n').find(Boolean);

const pageText = (launcher) => launcher.execute(screenText);
const clickSwitch = (label) =>
  `const s = document.querySelector('[role="switch"][aria-label=${JSON.stringify(label)}]'); if (s) s.click(); return s ? s.getAttribute('aria-checked') : null;`;
const switchState = (label) =>
  `const s = document.querySelector('[role="switch"][aria-label=${JSON.stringify(label)}]'); return s && !s.disabled ? s.getAttribute('aria-checked') : null;`;

async function signInAndOpenSettings(launcher) {
  await waitFor(async () => (await pageText(launcher)).includes('Bon retour') || (await launcher.execute(signedInMarker)), { timeoutMs: 30000, what: 'the start' });
  if (!(await launcher.execute(signedInMarker))) {
    assert.equal(await launcher.execute(clickButton('Se connecter avec Discord')), true);
    await waitFor(() => launcher.execute(signedInMarker), { timeoutMs: 30000, what: 'the signed-in layout' });
  }
  await launcher.execute(`location.hash = '#/settings'; return null;`);
  await waitFor(async () => (await pageText(launcher)).includes('Mises à jour et à propos'), { what: 'the settings page' });
}

test('the settings page: folder check, start at logon, cache clearing', async () => {
  const autostartEntry = join(desktop.home, '.config/autostart/com.kestrova.launcher.desktop');
  const indexFile = join(desktop.home, '.local/share/com.kestrova.launcher/assets/srv-origin/origin-core.json');
  mkdirSync(join(indexFile, '..'), { recursive: true });
  writeFileSync(indexFile, JSON.stringify({ version: '1.0.0', files: {} }));
  const notAGameFolder = mkdtempSync(join(desktop.home, 'pas-un-jeu-'));

  await withLauncher(desktop, async (launcher) => {
    await signInAndOpenSettings(launcher);
    await waitFor(async () => /v\d+\.\d+\.\d+/.test(await pageText(launcher)), { what: 'the version line' });
    await sleep(600);
    captureLauncherWindow(desktop.env, `${artifacts}settings-launcher-fr.png`);

    // Start at logon: the entry appears, then goes.
    await waitFor(async () => (await launcher.execute(switchState('Lancer au démarrage de Linux'))) === 'false', { what: 'the start-at-logon state' });
    await launcher.execute(clickSwitch('Lancer au démarrage de Linux'));
    await waitFor(() => existsSync(autostartEntry), { what: 'the autostart entry' });
    assert.match(readFileSync(autostartEntry, 'utf8'), /^Exec=.*--autostart/m);
    await waitFor(async () => (await launcher.execute(switchState('Lancer au démarrage de Linux'))) === 'true', { what: 'the switch on' });
    await launcher.execute(clickSwitch('Lancer au démarrage de Linux'));
    await waitFor(() => !existsSync(autostartEntry), { what: 'the entry removed' });
    await waitFor(async () => (await launcher.execute(switchState('Lancer au démarrage de Linux'))) === 'false', { what: 'the switch off' });

    // Clearing the cache empties the local indexes.
    assert.equal(await launcher.execute(clickButton('Vider le cache')), true);
    await waitFor(async () => (await pageText(launcher)).includes('Cache vidé'), { what: 'the cleared toast' });
    assert.equal(existsSync(indexFile), false);

    // The folder picker: a folder without the game is refused.
    assert.equal(await launcher.execute(clickButton('Choisir un dossier…')), true);
    const picker = await waitFor(
      () => spawnSync('xdotool', ['search', '--onlyvisible', '--name', '^Choisir un dossier…$'], { env: desktop.env, encoding: 'utf8' }).stdout.split('\n').find(Boolean),
      { what: 'the folder picker' },
    );
    const key = (...args) => spawnSync('xdotool', args, { env: desktop.env, encoding: 'utf8' });
    key('windowactivate', '--sync', picker);
    // The picker opens on the recent files, where a typed location is not taken: go home first.
    key('key', 'alt+Home');
    await sleep(500);
    key('key', 'ctrl+l');
    await sleep(300);
    key('type', '--delay', '20', notAGameFolder);
    await sleep(300);
    // Return takes the completion, opens the typed folder, then chooses it.
    const pickerOpen = () => spawnSync('xdotool', ['search', '--onlyvisible', '--name', '^Choisir un dossier…$'], { env: desktop.env, encoding: 'utf8' }).stdout.trim() !== '';
    for (let step = 0; step < 4 && pickerOpen(); step += 1) {
      key('key', 'Return');
      await sleep(800);
    }
    await waitFor(async () => (await pageText(launcher)).includes('Ce dossier ne contient pas nanos world (NanosWorld.exe introuvable).'), {
      timeoutMs: 20000,
      what: 'the invalid-folder toast',
    });
    // Nothing was saved: the stored settings, if any, still hold no folder.
    assert.equal(await launcher.execute(`const raw = localStorage.getItem('kestrova-settings'); return raw === null ? null : JSON.parse(raw).state.gameDir`), null);
    assert.ok((await pageText(launcher)).includes('Détecté automatiquement via Steam.'));
  });
});

test('a push while the window is hidden becomes a system notification whose click shows the linked page', async () => {
  await withLauncher(desktop, async (launcher) => {
    await signInAndOpenSettings(launcher);
    await waitFor(async () => (await realtimeConnections('usr-lina')).length === 1, { what: 'the realtime connection' });
    await launcher.executeAsync(`const done = arguments[arguments.length - 1]; window.__KESTROVA_BRIDGE__.invoke('window:hide').then(done, done);`);
    await waitFor(() => !visibleWindow(), { what: 'the window hidden' });

    const before = services.received.length;
    const title = 'Réponse à ton ticket « Remboursement véhicule »';
    const body = '<a href="file:///etc/passwd">pièce jointe</a> & suite';
    await control('POST', '/notifications', { userId: 'usr-lina', type: 'TICKET_REPLY', title, body, link: '/tickets/tkt-1042' });
    const shown = await waitFor(() => services.received.slice(before).find((r) => r.call === 'Notify'), { what: 'the system notification' });
    assert.equal(shown.summary, 'Réponse à ton ticket « Remboursement véhicule »');
    // Plain text: markup arrives escaped.
    assert.equal(shown.body, '&lt;a href=&quot;file:///etc/passwd&quot;&gt;pièce jointe&lt;/a&gt; &amp; suite');
    assert.ok(shown.actions.includes('default'));

    services.invoke(shown.id, 'default');
    await waitFor(() => visibleWindow(), { what: 'the window shown again' });
    await waitFor(async () => (await launcher.execute('return location.hash')) === '#/tickets/tkt-1042', { what: 'the linked page' });
  });
});
