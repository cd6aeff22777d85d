// The web build in Chromium at the edges: the service becoming unreachable in
// the middle of a session and coming back, the themed skin's server switch, and
// every page on a small screen.
import assert from 'node:assert/strict';
import { afterEach, test } from 'node:test';
import { browserArtifacts as artifacts, freshPagePerTest } from '../support/browserPage.mjs';
import { serviceUrl, webUrl } from '../support/service.mjs';

const offlineTitle = 'Serveur Kestrova injoignable';

let page;
freshPagePerTest((fresh) => {
  page = fresh;
});
afterEach(async () => {
  await page.context().setOffline(false);
});

async function signInAsLina() {
  await page.goto(webUrl);
  // The profile is shared by the tests: start from Lina's first server again.
  await page.evaluate(() => localStorage.clear());
  await page.getByRole('button', { name: 'Se connecter avec Discord' }).click();
  await page.waitForURL(`${serviceUrl}/auth/discord/login?**`);
  await page.locator('#account-usr-lina').click();
  // Lina's first server wears the themed skin.
  await page.getByRole('button', { name: 'Profil et amis' }).waitFor({ timeout: 15000 });
}

const theme = () => page.evaluate(() => document.documentElement.dataset.theme ?? null);

async function switchServer(from, to) {
  await page.getByRole('button', { name: `Changer de serveur : ${from}` }).click();
  await page.getByRole('menuitem', { name: new RegExp(to) }).click();
  await page.getByRole('button', { name: `Changer de serveur : ${to}` }).waitFor();
}

test('an outage shows one notice, keeps the session, and clears when the service answers again', async () => {
  await signInAsLina();
  await switchServer('Origin RP', 'Horizon');
  await page.goto(`${webUrl}/#/servers`);
  await page.getByRole('article').first().waitFor();

  await page.context().setOffline(true);
  await page.getByRole('link', { name: 'Atlas' }).click();
  await page.getByText(offlineTitle).waitFor({ timeout: 15000 });
  await page.waitForTimeout(1500);
  assert.equal(await page.getByText(offlineTitle).count(), 1);
  assert.equal(await page.getByText('Impossible de charger ces données.').count(), 0);
  // The page that never loaded waits for the service instead of loading forever.
  await page.getByText("Cette page s'affichera dès que le serveur Kestrova répondra.").waitFor();
  assert.equal(await page.locator('li', { hasText: 'Impossible de joindre' }).count(), 0, 'no error toast on top of the notice');
  await page.screenshot({ path: `${artifacts}edges-outage.png` });

  await page.context().setOffline(false);
  await page.getByRole('status').getByRole('button', { name: 'Réessayer' }).click();
  await page.getByText(offlineTitle).waitFor({ state: 'detached', timeout: 15000 });
  // The page that could not load arrives by itself, and the player is still signed in.
  await page.getByRole('heading', { level: 1, name: 'Atlas' }).waitFor({ timeout: 15000 });
  assert.equal(await page.getByRole('heading', { name: 'Bon retour' }).count(), 0);
});

test('the themed skin can change the active server', async () => {
  await signInAsLina();
  assert.equal(await theme(), 'crimson');
  await switchServer('Origin RP', 'Horizon');
  assert.notEqual(await theme(), 'crimson');
  assert.equal(new URL(page.url()).hash, '#/');
  await switchServer('Horizon', 'Origin RP');
  assert.equal(await theme(), 'crimson');
});

const pages = [
  '/', '/search', '/shop', '/shop/history', '/servers', '/servers/origin', '/servers/origin/whitelist', '/rules',
  '/patch-notes', '/tickets', '/tickets/new', '/customs/applications', '/customs/interviews', '/customs/tickets',
  '/settings', '/lore', '/suivi', '/nowhere',
];

/** How far the widest of the document and the page area reaches past its visible width. */
const overflow = () =>
  page.evaluate(() =>
    [document.scrollingElement, document.querySelector('main')]
      .filter(Boolean)
      .map((element) => element.scrollWidth - element.clientWidth)
      .reduce((widest, extra) => Math.max(widest, extra), 0),
  );

test('every page fits a 1024 × 640 screen without clipping, in both skins', async () => {
  await page.setViewportSize({ width: 1024, height: 640 });
  await page.goto(webUrl);
  await page.getByRole('heading', { name: 'Bon retour' }).waitFor();
  const clipped = [];
  if ((await overflow()) > 0) clipped.push(`sign-in: ${await overflow()} px`);
  await page.screenshot({ path: `${artifacts}edges-small-screen-sign-in.png` });
  await signInAsLina();
  for (const skin of ['crimson', 'default']) {
    if (skin === 'default') await switchServer('Origin RP', 'Horizon');
    for (const path of pages) {
      await page.goto(`${webUrl}/#${path}`);
      await page.locator('main').waitFor();
      await page.waitForTimeout(700);
      const extra = await overflow();
      if (extra > 0) clipped.push(`${skin} ${path}: ${extra} px`);
    }
    await page.goto(`${webUrl}/#/servers`);
    await page.getByRole('article').first().waitFor();
    await page.screenshot({ path: `${artifacts}edges-small-screen-${skin}.png` });
  }
  assert.deepEqual(clipped, []);
});
