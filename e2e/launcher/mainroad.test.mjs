// The main road in the real launcher, under Xvfb with a window manager and a
// session bus: a player signs in, installs the game through Steam, presses
// Play; the server's packs arrive in the game folder with visible progress,
// the steam:// address goes to the desktop's handler and the window is
// minimised. Then a republished pack is found by the start-up check and only
// the changed file is fetched; then a download that keeps failing shows the
// error card, and Retry brings the pack in.
import assert from 'node:assert/strict';
import { createHash } from 'node:crypto';
import { existsSync, readdirSync, readFileSync } from 'node:fs';
import { join, relative } from 'node:path';
import { after, before, test } from 'node:test';
import { setTimeout as sleep } from 'node:timers/promises';
import {
  artifacts,
  clickButton,
  createDesktopHome,
  launcherBinary,
  screenText,
  signedInMarker,
  withLauncher,
} from '../support/launcherSession.mjs';
import { waitFor } from '../support/processes.mjs';
import { control, receivedRequests, resetService, serviceUrl } from '../support/service.mjs';
import { installSteamGame } from '../support/steamLibrary.mjs';
import { activateLauncherWindow, captureLauncherWindow, launcherWindowState } from '../support/windowCapture.mjs';
import { startWindowManager } from '../support/windowManager.mjs';

const serverId = 'srv-origin';
const packs = ['origin-core', 'origin-vehicles'];

// The detail page's play button carries its label in its only tabular-figures span.
const playButtonLabel = `const s = document.querySelector('main button span.tabular-nums'); return s ? s.textContent : null;`;
const clickPlayButton = `const s = document.querySelector('main button span.tabular-nums'); if (s) s.closest('button').click(); return !!s;`;
const clickPlayButtonLabelled = (prefix) =>
  `const s = document.querySelector('main button span.tabular-nums');
   if (!s || !s.textContent.startsWith(${JSON.stringify(prefix)})) return false;
   s.closest('button').click();
   return true;`;
// The floating sync panel's card whose title starts with `title`, as text.
const panelCard = (title) =>
  `const live = document.querySelector('[aria-live="polite"]');
   const card = live && [...live.children].find((e) => e.innerText.startsWith(${JSON.stringify(title)}));
   return card ? card.innerText : null;`;
const clickInPanelCard = (title, label) =>
  `const live = document.querySelector('[aria-live="polite"]');
   const card = live && [...live.children].find((e) => e.innerText.startsWith(${JSON.stringify(title)}));
   const b = card && [...card.querySelectorAll('button')].find((e) => e.textContent.trim() === ${JSON.stringify(label)});
   if (b) b.click(); return !!b;`;

let desktop;
let windowManager;
let steam;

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

async function manifest(pack) {
  const { accessToken } = await control('POST', '/sessions', { userId: 'usr-lina' });
  const response = await fetch(`${serviceUrl}/servers/${serverId}/assets/${encodeURIComponent(pack)}/manifest`, {
    headers: { authorization: `Bearer ${accessToken}` },
  });
  assert.equal(response.status, 200);
  return response.json();
}

/** The pack's folder holds exactly the files of its current manifest, each with its size and digest. */
async function assertPackInstalled(pack) {
  const { files } = await manifest(pack);
  const onDisk = readdirSync(steam.packDir(pack), { recursive: true, withFileTypes: true })
    .filter((entry) => entry.isFile())
    .map((entry) => relative(steam.packDir(pack), join(entry.parentPath ?? entry.path, entry.name)));
  assert.deepEqual(onDisk.sort(), files.map(([path]) => path).sort());
  for (const [path, size, digest] of files) {
    const file = join(steam.packDir(pack), path);
    assert.ok(existsSync(file), `${pack}/${path} is missing`);
    const bytes = readFileSync(file);
    assert.equal(bytes.length, size, `${pack}/${path} size`);
    assert.equal(createHash('sha256').update(bytes).digest('hex'), digest, `${pack}/${path} digest`);
  }
  return files;
}

// The themed home has a play button of its own, and a click on it while the
// page changes is lost: wait for the server page's body, then for its button.
const serverPageShown = `return [...document.querySelectorAll('main h3')].some((h) => h.textContent === 'À propos')
  && document.querySelector('main button span.tabular-nums') !== null`;
const openServerPage = (launcher) =>
  launcher.execute(`location.hash = '#/servers/origin'; return true;`).then(() =>
    waitFor(() => launcher.execute(serverPageShown), { timeoutMs: 20000, what: 'the server page and its play button' }),
  );

const fileRequests = async () => (await control('GET', '/files/requests')).filter((r) => r.serverId === serverId);

test('sign in: the packs arrive with visible progress; Play hands Steam the address and minimises the window', async () => {
  steam = installSteamGame(desktop);
  // Slow answers, so the transfer lasts long enough to be watched.
  await control('POST', '/files/faults', { faults: packs.map((pack) => ({ serverId, pack, delayMs: 500, times: 40 })) });
  await control('DELETE', '/files/requests');

  await withLauncher(desktop, async (launcher) => {
    await waitFor(async () => (await launcher.execute(screenText)).includes('Bon retour'), { what: 'the sign-in screen' });
    assert.equal(await launcher.execute(clickButton('Se connecter avec Discord')), true);
    await waitFor(() => launcher.execute(signedInMarker), { timeoutMs: 30000, what: 'the signed-in layout' });

    // The start-up check brings the packs in at once; the player watches from the server's page.
    await openServerPage(launcher);
    const labels = new Set();
    const panelTexts = new Set();
    let captured = false;
    const expected = (await Promise.all(packs.map(manifest))).reduce((n, m) => n + m.files.length, 0);
    await waitFor(
      async () => {
        const label = await launcher.execute(playButtonLabel);
        if (label) labels.add(label);
        const card = await launcher.execute(panelCard('Téléchargement des ressources — Origin RP'));
        if (card) {
          panelTexts.add(card);
          if (!captured && /\/s/.test(card)) {
            captureLauncherWindow(desktop.env, `${artifacts}main-road-downloading.png`);
            captured = true;
          }
        }
        return label === 'Jouer' && (await fileRequests()).length === expected;
      },
      { timeoutMs: 60000, intervalMs: 100, what: 'the packs to arrive' },
    );
    await control('DELETE', '/files/faults');

    // What the player saw while the packs came in.
    const percents = [...labels].map((label) => /^Ressources (\d+)\s%$/.exec(label)?.[1]).filter(Boolean).map(Number);
    assert.ok(percents.some((p) => p < 100), `the button showed the download's progress: ${[...labels].join(' | ')}`);
    assert.ok(
      [...panelTexts].some((text) => /\d+\s%/.test(text) && /\/s/.test(text)),
      `the panel showed a percentage and a speed: ${[...panelTexts].join(' | ')}`,
    );

    assert.deepEqual(steam.openedUrls(), [], 'nothing starts the game before Play');
    assert.equal(await launcher.execute(clickPlayButton), true);
    await waitFor(() => steam.openedUrls().length > 0, { timeoutMs: 30000, what: 'the steam:// address handed to the desktop' });
    const [address] = steam.openedUrls();
    assert.match(address, /^steam:\/\/run\/1841660\/\/--connect%20/);
    await waitFor(() => launcherWindowState(desktop.env) === 'Iconic', { what: 'the window minimised' });
    assert.match(await launcher.execute(screenText), /Lancement de Origin RP/);

    for (const pack of packs) await assertPackInstalled(pack);
    // Each file fetched once: nothing fetched twice, nothing failed.
    const requests = await fileRequests();
    assert.equal(requests.length, expected);
    assert.ok(requests.every((r) => r.status === 200));
  });
});

test('with automatic updates off, a republished pack is found at start and only the changed file is fetched', async () => {
  const before = await manifest('origin-core');
  await control('DELETE', '/requests');
  await withLauncher(desktop, async (launcher) => {
    await waitFor(() => launcher.execute(signedInMarker), { timeoutMs: 30000, what: 'the resumed session' });
    // The start-up round (automatic updates still on) has asked for both servers' packs.
    await waitFor(
      async () => {
        const received = await receivedRequests();
        return ['srv-origin', 'srv-horizon'].every((id) => received.includes(`GET /servers/${id}/assets`));
      },
      { what: 'the start-up checks' },
    );
    // The player updates by hand from now on; the pack changes and the interface starts again.
    await launcher.execute(
      `localStorage.setItem('kestrova-settings', JSON.stringify({ state: { assetsAutoUpdate: false }, version: 0 })); return true;`,
    );
    await control('POST', `/packs/${serverId}/origin-core/publish`, { changeFiles: 1 });
    await control('DELETE', '/files/requests');
    await launcher.execute(`location.reload(); return true;`);
    await sleep(500);
    await waitFor(() => launcher.execute(signedInMarker), { timeoutMs: 30000, what: 'the reloaded interface' });

    const card = await waitFor(() => launcher.execute(panelCard('Mise à jour des ressources — Origin RP')), {
      timeoutMs: 30000,
      what: 'the update card',
    });
    assert.match(card, /· 1 fichier\b/);
    await openServerPage(launcher);
    const label = await waitFor(() => launcher.execute(playButtonLabel).then((l) => (l?.startsWith('Mettre à jour (') ? l : null)), {
      what: 'the update label',
    });
    await sleep(500);
    captureLauncherWindow(desktop.env, `${artifacts}main-road-update.png`);
    // The start-up check read the manifest only.
    assert.deepEqual(await fileRequests(), []);
    const after = await manifest('origin-core');
    const changed = after.files.filter(([path, , digest]) => before.files.find((f) => f[0] === path)?.[2] !== digest);
    assert.equal(changed.length, 1);

    assert.equal(await launcher.execute(clickPlayButton), true, label);
    await waitFor(async () => (await launcher.execute(screenText)).includes('Ressources de Origin RP à jour'), {
      timeoutMs: 30000,
      what: 'the up-to-date toast',
    });
    const requests = await fileRequests();
    assert.deepEqual(
      requests.map((r) => [r.pack, r.path, r.status]),
      [['origin-core', changed[0][0], 200]],
    );
    await assertPackInstalled('origin-core');
    assert.equal(await launcher.execute(playButtonLabel), 'Jouer');
    assert.equal(steam.openedUrls().length, 1, 'updating does not start the game');
  });
});

test('a download that keeps failing shows the error card; Retry brings the pack in and Play starts the game', async () => {
  await control('POST', `/packs/${serverId}/origin-core/publish`, { changeFiles: 1 });
  await withLauncher(desktop, async (launcher) => {
    await waitFor(() => launcher.execute(signedInMarker), { timeoutMs: 30000, what: 'the resumed session' });
    await waitFor(() => launcher.execute(panelCard('Mise à jour des ressources — Origin RP')), { timeoutMs: 30000, what: 'the update card' });
    // Every attempt at the changed file gets wrong bytes: three attempts, then the failure.
    await control('POST', '/files/faults', { serverId, pack: 'origin-core', corrupt: true, times: 3 });
    await control('DELETE', '/files/requests');

    await openServerPage(launcher);
    // Read and click in one step: the page may still re-render between two separate calls.
    await waitFor(() => launcher.execute(clickPlayButtonLabelled('Mettre à jour (')), { what: 'the update button' });
    const errorCard = await waitFor(() => launcher.execute(panelCard('Ressources de Origin RP non téléchargées')), {
      timeoutMs: 30000,
      what: 'the error card',
    });
    assert.match(errorCard, /fichier reçu incomplet ou différent/);
    assert.deepEqual(
      (await fileRequests()).map((r) => r.fault !== null && r.fault !== undefined),
      [true, true, true],
    );
    await sleep(500);
    captureLauncherWindow(desktop.env, `${artifacts}main-road-error.png`);

    assert.equal(await launcher.execute(clickInPanelCard('Ressources de Origin RP non téléchargées', 'Réessayer')), true);
    await waitFor(async () => (await launcher.execute(panelCard('Ressources de Origin RP non téléchargées'))) === null, {
      timeoutMs: 30000,
      what: 'the error card to go',
    });
    await waitFor(async () => (await launcher.execute(playButtonLabel)) === 'Jouer', { what: 'the Play label' });
    await assertPackInstalled('origin-core');

    assert.equal(await launcher.execute(clickPlayButton), true);
    await waitFor(() => steam.openedUrls().length === 2, { timeoutMs: 30000, what: 'the second steam:// address' });
    await waitFor(() => launcherWindowState(desktop.env) === 'Iconic', { what: 'the window minimised' });
    activateLauncherWindow(desktop.env);
  });
});
