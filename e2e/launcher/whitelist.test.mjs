// The real launcher on a whitelisted server: once the player's application is
// accepted, Play on the whitelist page's card hands Steam the server's address;
// and an officer's decision made while the window is hidden reaches the desktop
// as a system notification that opens the whitelist page.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { existsSync } from 'node:fs';
import { after, before, test } from 'node:test';
import { setTimeout as sleep } from 'node:timers/promises';
import { startFakeDesktopServices } from '../support/fakeDesktopServices.mjs';
import { artifacts, clickButton, createDesktopHome, launcherBinary, screenText, signedInMarker, withLauncher } from '../support/launcherSession.mjs';
import { waitFor } from '../support/processes.mjs';
import { control, realtimeConnections, resetService, serviceUrl } from '../support/service.mjs';
import { installSteamGame } from '../support/steamLibrary.mjs';
import { captureLauncherWindow } from '../support/windowCapture.mjs';
import { startWindowManager } from '../support/windowManager.mjs';

// The accepted card's play button carries its label in its only tabular-figures span.
const playButtonLabel = `const s = document.querySelector('main section button span.tabular-nums'); return s ? s.textContent : null;`;
const clickPlayButton = `const s = document.querySelector('main section button span.tabular-nums'); if (s) s.closest('button').click(); return !!s;`;

const suite = { desktop: null, windowManager: null };
let services;
before(async () => {
  if (!existsSync(launcherBinary)) throw new Error(`launcher not built: ${launcherBinary}`);
  await resetService();
  suite.desktop = await createDesktopHome();
  suite.windowManager = await startWindowManager(suite.desktop.env);
  services = await startFakeDesktopServices(suite.desktop.env);
});
after(async () => {
  services?.stop();
  await suite.windowManager?.stop();
  await suite.desktop?.dispose();
});

async function signIn(launcher) {
  await waitFor(async () => (await launcher.execute(screenText)).includes('Bon retour') || (await launcher.execute(signedInMarker)), { timeoutMs: 30000, what: 'the start' });
  if (!(await launcher.execute(signedInMarker))) {
    assert.equal(await launcher.execute(clickButton('Se connecter avec Discord')), true);
    await waitFor(() => launcher.execute(signedInMarker), { timeoutMs: 30000, what: 'the signed-in layout' });
  }
}

/** Decides the questionnaire stage of a player's application the way the customs desk does: through the officer's own calls. */
async function officerApproves(userId, serverId) {
  const { accessToken } = await control('POST', '/sessions', { userId: 'usr-camille' });
  const call = async (method, path, body) => {
    const response = await fetch(`${serviceUrl}${path}`, {
      method,
      headers: { authorization: `Bearer ${accessToken}`, ...(body ? { 'content-type': 'application/json' } : {}) },
      body: body ? JSON.stringify(body) : undefined,
    });
    assert.ok(response.ok, `${method} ${path}: ${response.status} ${await response.clone().text()}`);
    return response.status === 204 ? null : response.json();
  };
  const { items } = await call('GET', `/customs/applications?scope=todo&serverId=${serverId}`);
  const application = items.find((item) => item.user.id === userId);
  assert.ok(application, 'the submitted application is in the officer\'s queue');
  await call('POST', `/customs/applications/${application.id}/decision`, { stage: 'QUESTIONNAIRE', result: 'APPROVED', publicReason: null, internalNote: null });
}

test('an accepted player presses Play on the whitelisted server and the game starts', async () => {
  const steam = installSteamGame(suite.desktop);
  await control('PUT', '/whitelist', { userId: 'usr-lina', serverId: 'srv-nova', status: 'ACCEPTED' });
  await withLauncher(suite.desktop, async (launcher) => {
    await signIn(launcher);
    await launcher.execute(`location.hash = '#/servers/nova/whitelist'; return true;`);
    await waitFor(async () => (await launcher.execute(screenText)).includes('Whitelist validée !'), { timeoutMs: 20000, what: 'the accepted card' });
    await waitFor(async () => (await launcher.execute(playButtonLabel)) === 'Jouer', { timeoutMs: 30000, what: 'the play button ready' });
    captureLauncherWindow(suite.desktop.env, `${artifacts}whitelist-launcher-accepted.png`);
    assert.deepEqual(steam.openedUrls(), []);
    assert.equal(await launcher.execute(clickPlayButton), true);
    await waitFor(() => steam.openedUrls().length > 0, { timeoutMs: 30000, what: 'the steam:// address handed to the desktop' });
    assert.match(steam.openedUrls()[0], /^steam:\/\/run\/1841660\/\/--connect%20203\.0\.113\.13/);
  });
});

test('a decision made while the window is hidden arrives as a system notification that opens the whitelist page', async () => {
  await control('PUT', '/whitelist', { userId: 'usr-lina', serverId: 'srv-nova', status: 'QUESTIONNAIRE_SUBMITTED' });
  const visibleWindow = () =>
    spawnSync('xdotool', ['search', '--onlyvisible', '--name', '^Kestrova Launcher$'], { env: suite.desktop.env, encoding: 'utf8' }).stdout.split('\n').find(Boolean);
  await withLauncher(suite.desktop, async (launcher) => {
    await signIn(launcher);
    await waitFor(async () => (await realtimeConnections('usr-lina')).length === 1, { what: 'the realtime connection' });
    await launcher.executeAsync(`const done = arguments[arguments.length - 1]; window.__KESTROVA_BRIDGE__.invoke('window:hide').then(done, done);`);
    await waitFor(() => !visibleWindow(), { what: 'the window hidden' });

    const before = services.received.length;
    await officerApproves('usr-lina', 'srv-nova');
    const shown = await waitFor(() => services.received.slice(before).find((r) => r.call === 'Notify'), { what: 'the system notification' });
    assert.equal(shown.summary, 'Whitelist Nova Legacy : questionnaire accepté');
    assert.equal(shown.body, 'Réserve maintenant ton entretien oral.');

    services.invoke(shown.id, 'default');
    await waitFor(() => visibleWindow(), { what: 'the window shown again' });
    await waitFor(async () => (await launcher.execute('return location.hash')) === '#/servers/nova/whitelist', { what: 'the whitelist page' });
    await waitFor(async () => (await launcher.execute(screenText)).includes('Planifie ton entretien oral'), { timeoutMs: 20000, what: 'the interview card' });
    await waitFor(async () => /Réserver ce créneau|Aucun créneau/.test(await launcher.execute(screenText)), { timeoutMs: 20000, what: 'the slots' });
    // Let the web view paint what it has before the window is captured.
    await sleep(800);
    captureLauncherWindow(suite.desktop.env, `${artifacts}whitelist-launcher-decision.png`);
  });
});
