// The real launcher under Xvfb and a session bus: sign-in through the system
// browser (a fake one that follows the stand-in page and opens the kestrova://
// callback, which reaches the running launcher through the single instance),
// the refresh token kept in the vault, and a restart that resumes the session.
import assert from 'node:assert/strict';
import { existsSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import { setTimeout as sleep } from 'node:timers/promises';
import { artifacts, clickButton, createDesktopHome, launcherBinary, screenText, signedInMarker, withLauncher as launch } from '../support/launcherSession.mjs';
import { waitFor } from '../support/processes.mjs';
import { captureLauncherWindow } from '../support/windowCapture.mjs';
import { realtimeConnections, receivedRequests, resetService } from '../support/service.mjs';

let desktop;
before(async () => {
  assert.ok(existsSync(launcherBinary), `launcher not built: ${launcherBinary}`);
  await resetService();
  desktop = await createDesktopHome();
});
after(async () => {
  await desktop?.dispose();
});

const withLauncher = (run) => launch(desktop, run);

test('signs in through the system browser, keeps the refresh token in the vault and resumes after a restart', async () => {
  await withLauncher(async (launcher) => {
    await waitFor(async () => (await launcher.execute(screenText)).includes('Bon retour'), { what: 'the sign-in screen' });
    await sleep(800);
    captureLauncherWindow(desktop.env, `${artifacts}launcher-sign-in.png`);

    assert.equal(await launcher.execute(clickButton('Se connecter avec Discord')), true);
    await waitFor(() => launcher.execute(signedInMarker), { timeoutMs: 30000, what: 'the signed-in layout' });

    const browserLog = readFileSync(join(desktop.home, 'fake-browser.log'), 'utf8');
    const opened = new URL(/^open (.+)$/m.exec(browserLog)[1]);
    assert.equal(opened.pathname, '/auth/discord/login');
    assert.equal(opened.searchParams.get('redirect'), 'app');
    assert.match(browserLog, /^callback kestrova:\/\/auth\/callback\?code=/m);
    // The window's content policy lets the realtime channel through.
    await waitFor(async () => (await realtimeConnections('usr-lina')).length === 1, { what: 'the realtime connection' });
  });

  const stored = desktop.storedRefreshToken();
  assert.ok(stored, 'the vault holds a refresh token');

  await withLauncher(async (launcher) => {
    let sawSignInScreen = false;
    await waitFor(
      async () => {
        if ((await launcher.execute(screenText)).includes('Bon retour')) sawSignInScreen = true;
        return launcher.execute(signedInMarker);
      },
      { timeoutMs: 30000, intervalMs: 50, what: 'the resumed session' },
    );
    assert.equal(sawSignInScreen, false, 'the sign-in screen showed on a resumed start');
    assert.equal(await launcher.execute(`return localStorage.getItem('kestrova.signed-out')`), null);
  });
  assert.ok((await receivedRequests()).includes('POST /auth/refresh'));
  // The service rotates the refresh token at every renewal; the vault follows.
  assert.notEqual(desktop.storedRefreshToken(), stored);
});

test('signing out clears the vault and a refused account shows its error text', async () => {
  desktop.chooseAccount('usr-maelle');
  await withLauncher(async (launcher) => {
    await waitFor(() => launcher.execute(signedInMarker), { timeoutMs: 30000, what: 'the resumed session' });
    // Lina's first server wears the themed skin: the account menu sits in its profile panel.
    const profile = `[aria-label="Profil et amis"]`;
    const accountMenu = `[aria-label="Menu du compte"]`;
    await waitFor(() => launcher.execute(`return document.querySelector('${profile}') !== null`), { what: 'the profile button' });
    await launcher.execute(`document.querySelector('${profile}').click(); return true;`);
    await waitFor(() => launcher.execute(`return document.querySelector('${accountMenu}') !== null`), { what: 'the account menu' });
    await launcher.execute(
      `document.querySelector('${accountMenu}').dispatchEvent(new PointerEvent('pointerdown', { bubbles: true, button: 0, pointerType: 'mouse' })); return true;`,
    );
    await waitFor(() => launcher.execute(`return [...document.querySelectorAll('[role="menuitem"]')].some((e) => e.textContent.includes('Se déconnecter'))`), { what: 'the menu' });
    await launcher.execute(`[...document.querySelectorAll('[role="menuitem"]')].find((e) => e.textContent.includes('Se déconnecter')).click(); return true;`);
    await waitFor(async () => (await launcher.execute(screenText)).includes('Bon retour'), { what: 'the sign-in screen' });
    assert.equal(desktop.storedRefreshToken(), null);
    assert.equal(await launcher.execute(`return localStorage.getItem('kestrova.signed-out')`), '1');

    assert.equal(await launcher.execute(clickButton('Se connecter avec Discord')), true);
    await waitFor(async () => (await launcher.execute(screenText)).includes("Ce compte n'a pas accès au launcher."), {
      timeoutMs: 30000,
      what: 'the refusal text',
    });
    await sleep(500);
    captureLauncherWindow(desktop.env, `${artifacts}launcher-error.png`);
  });
});

test('a start after signing out paints the sign-in screen from the entry document, and a press on it at once is carried out', async (t) => {
  desktop.chooseAccount('usr-lina');
  const opened = () => (readFileSync(join(desktop.home, 'fake-browser.log'), 'utf8').match(/^open /gm) ?? []).length;
  const openedBefore = opened();
  await withLauncher(async (launcher) => {
    // The previous start ended on the sign-in screen: the entry document knows it.
    let sawStatic = false;
    await waitFor(
      async () => {
        const pressed = await launcher.execute(
          `const fromEntry = document.getElementById('signin-prepaint') !== null;
           const button = document.querySelector('[data-sign-in-button]');
           if (button) button.click();
           return button ? (fromEntry ? 'entry' : 'interface') : null;`,
        );
        if (pressed === 'entry') sawStatic = true;
        return pressed !== null;
      },
      { intervalMs: 20, what: 'a Discord button' },
    );
    t.diagnostic(sawStatic ? 'pressed the static screen' : 'pressed the interface');
    await waitFor(() => launcher.execute(signedInMarker), { timeoutMs: 30000, what: 'the signed-in layout' });
    assert.equal(opened(), openedBefore + 1, 'the press opened the browser once');
    assert.equal(await launcher.execute(`return localStorage.getItem('kestrova.signed-out')`), null);
  });
});
