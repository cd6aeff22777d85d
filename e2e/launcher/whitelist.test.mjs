// The real launcher on a whitelisted server: once the player's application is
// accepted, Play on the whitelist page's card hands Steam the server's address.
import assert from 'node:assert/strict';
import { existsSync } from 'node:fs';
import { after, before, test } from 'node:test';
import { artifacts, clickButton, createDesktopHome, launcherBinary, screenText, signedInMarker, withLauncher } from '../support/launcherSession.mjs';
import { waitFor } from '../support/processes.mjs';
import { control, resetService } from '../support/service.mjs';
import { installSteamGame } from '../support/steamLibrary.mjs';
import { captureLauncherWindow } from '../support/windowCapture.mjs';
import { startWindowManager } from '../support/windowManager.mjs';

// The accepted card's play button carries its label in its only tabular-figures span.
const playButtonLabel = `const s = document.querySelector('main section button span.tabular-nums'); return s ? s.textContent : null;`;
const clickPlayButton = `const s = document.querySelector('main section button span.tabular-nums'); if (s) s.closest('button').click(); return !!s;`;

let desktop;
let windowManager;

before(async () => {
  assert.ok(existsSync(launcherBinary), `launcher not built: ${launcherBinary}`);
  await resetService();
  desktop = await createDesktopHome();
  windowManager = await startWindowManager(desktop.env);
});
after(async () => {
  await windowManager?.stop();
  await desktop?.dispose();
});

test('an accepted player presses Play on the whitelisted server and the game starts', async () => {
  const steam = installSteamGame(desktop);
  await control('PUT', '/whitelist', { userId: 'usr-lina', serverId: 'srv-nova', status: 'ACCEPTED' });
  await withLauncher(desktop, async (launcher) => {
    await waitFor(async () => (await launcher.execute(screenText)).includes('Bon retour'), { what: 'the sign-in screen' });
    assert.equal(await launcher.execute(clickButton('Se connecter avec Discord')), true);
    await waitFor(() => launcher.execute(signedInMarker), { timeoutMs: 30000, what: 'the signed-in layout' });

    await launcher.execute(`location.hash = '#/servers/nova/whitelist'; return true;`);
    await waitFor(async () => (await launcher.execute(screenText)).includes('Whitelist validée !'), { timeoutMs: 20000, what: 'the accepted card' });
    await waitFor(async () => (await launcher.execute(playButtonLabel)) === 'Jouer', { timeoutMs: 30000, what: 'the play button ready' });
    captureLauncherWindow(desktop.env, `${artifacts}whitelist-launcher-accepted.png`);
    assert.deepEqual(steam.openedUrls(), []);
    assert.equal(await launcher.execute(clickPlayButton), true);
    await waitFor(() => steam.openedUrls().length > 0, { timeoutMs: 30000, what: 'the steam:// address handed to the desktop' });
    assert.match(steam.openedUrls()[0], /^steam:\/\/run\/1841660\/\/--connect%20203\.0\.113\.13/);
  });
});
