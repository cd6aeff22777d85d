// The web build in Chromium against the stand-in service: the home page in
// both skins, the patch-note filters, and a note read from its page clearing
// its badges in the list, on the server card and in the favourites. Saves the
// screenshots of the content pages in French and English.
import assert from 'node:assert/strict';
import { mkdirSync } from 'node:fs';
import { after, afterEach, before, test } from 'node:test';
import { fileURLToPath } from 'node:url';
import { openBrowser } from '../support/chromium.mjs';
import { waitFor } from '../support/processes.mjs';
import { control, receivedRequests, resetService, webUrl } from '../support/service.mjs';

const artifacts = fileURLToPath(new URL('../artifacts/', import.meta.url));

let browser;
let page;
before(async () => {
  mkdirSync(artifacts, { recursive: true });
  browser = await openBrowser();
});
after(() => browser?.close());
afterEach(() => page?.close());

/**
 * A page signed in as Lina, with her stored preferences: the active server
 * picks the skin, the language the texts.
 */
async function openAs({ activeServerSlug = 'origin', language = 'fr', favoriteServerIds = [] } = {}) {
  await resetService();
  const grant = await control('POST', '/sessions', { userId: 'usr-lina' });
  page = await browser.context.newPage();
  await page.setViewportSize({ width: 1500, height: 900 });
  const stored = {
    'kestrova-ui': { state: { activeServerSlug, favoriteServerIds, sidebarCollapsed: false }, version: 0 },
    'kestrova-settings': { state: { language }, version: 0 },
  };
  await page.addInitScript(
    ({ refreshToken, preferences }) => {
      if (!sessionStorage.getItem('kestrova.dev.refresh-token')) sessionStorage.setItem('kestrova.dev.refresh-token', refreshToken);
      // Pages of one browser share their storage: each test states its own preferences.
      for (const [key, value] of Object.entries(preferences)) localStorage.setItem(key, JSON.stringify(value));
    },
    { refreshToken: grant.refreshToken, preferences: stored },
  );
}

/** Waits until every picture on screen has loaded, so screenshots show them. */
async function settle() {
  await page.waitForFunction(() => [...document.images].every((image) => image.complete));
  await page.waitForTimeout(400);
}

const shot = (name) => page.screenshot({ path: `${artifacts}content-${name}.png` });

for (const language of ['fr', 'en']) {
  const texts = {
    fr: { online: '87/128 en ligne', update: 'MAJ 2.4', scroll: 'Voir la configuration requise', requirements: 'Configuration requise', tab: 'Actualités' },
    en: { online: '87/128 online', update: 'UPDATE 2.4', scroll: 'See system requirements', requirements: 'System requirements', tab: 'News' },
  }[language];

  test(`themed home, note and lore entry (${language})`, async () => {
    await openAs({ language });
    await page.goto(`${webUrl}/#/`);
    await page.getByRole('img', { name: 'Origin RP' }).waitFor({ timeout: 20_000 });
    await page.getByText(texts.online).waitFor();
    const tiles = page.locator('section ul').first().getByRole('link');
    await waitFor(async () => (await tiles.count()) === 3, { what: 'three note tiles' });
    assert.match(await tiles.first().innerText(), new RegExp(texts.update));
    await settle();
    await shot(`themed-home-${language}`);

    await page.getByRole('button', { name: texts.scroll }).click();
    const heading = page.getByRole('heading', { name: texts.requirements });
    await waitFor(async () => {
      const box = await heading.boundingBox();
      return box !== null && box.y >= 0 && box.y < 300;
    }, { what: 'the requirements in view' });
    await settle();
    await shot(`themed-home-scrolled-${language}`);

    await tiles.first().click();
    await page.getByRole('heading', { name: 'Mise à jour 2.4 : métiers et radio' }).waitFor();
    await page.getByRole('heading', { name: 'Radio', exact: true }).waitFor();
    await settle();
    await shot(`note-${language}`);

    await page.goto(`${webUrl}/#/lore/clover`);
    await page.getByRole('heading', { name: 'Royaume du Trèfle' }).waitFor();
    await settle();
    await shot(`lore-entry-${language}`);
    await page.goto(`${webUrl}/#/lore`);
    await page.getByRole('link', { name: 'Royaume du Trèfle' }).waitFor();
    await settle();
    await shot(`lore-${language}`);
  });

  test(`general home under the default skin (${language})`, async () => {
    await openAs({ activeServerSlug: 'horizon', language });
    await page.goto(`${webUrl}/#/`);
    const latest = page.getByRole('region', { name: language === 'fr' ? /Dernières patch notes/ : /Latest patch notes/ });
    await latest.getByRole('link', { name: /Launcher 0\.6\.2/ }).waitFor({ timeout: 20_000 });
    await settle();
    await shot(`general-home-${language}`);
    await page.getByRole('tab', { name: texts.tab }).click();
    await latest.waitFor();
    assert.equal(await page.getByRole('tabpanel').getByRole('heading', { level: 2 }).count(), 1);
  });
}

test('the filters ask for launcher, unread and server notes', async () => {
  await openAs({ activeServerSlug: 'horizon' });
  await page.goto(`${webUrl}/#/patch-notes`);
  const toolbar = page.getByRole('toolbar');
  const cards = page.locator('main a[href^="#/patch-notes/"]');
  await toolbar.getByRole('button', { name: 'Origin RP' }).waitFor({ timeout: 20_000 });
  const same = (expected) => (shown) => shown.join('|') === expected.join('|');
  const cases = [
    ['Launcher', same(['Launcher 0.6.2', 'Launcher 0.6.1', 'Launcher 0.6.0'])],
    ['Horizon', same(['Saison 4 : les Plaines', 'Correctifs du train'])],
    // Lina has read the two older launcher notes.
    ['Non lues', (shown) => shown.length === 7 && shown.includes('Launcher 0.6.2') && !shown.includes('Launcher 0.6.1')],
    ['Toutes', (shown) => shown.length === 11],
  ];
  for (const [filter, expected] of cases) {
    const button = toolbar.getByRole('button', { name: filter, exact: true });
    await button.click();
    await waitFor(async () => (await button.getAttribute('aria-pressed')) === 'true', { what: `"${filter}" pressed` });
    let shown = [];
    await waitFor(async () => expected((shown = await cards.locator('h3').allInnerTexts())), { what: `the notes of "${filter}"` }).catch(() =>
      assert.fail(`${filter}: ${shown.join(', ')}`),
    );
  }
  assert.equal(await toolbar.locator('[aria-pressed="true"]').count(), 1);
});

test('reading a note clears its badges in the list, on the server card and in the favourites', async () => {
  await openAs({ activeServerSlug: 'horizon', favoriteServerIds: ['srv-origin'] });
  await page.goto(`${webUrl}/#/patch-notes`);
  const noteCard = page.locator('a[href="#/patch-notes/origin-2-4"]');
  await noteCard.getByText('Nouveau', { exact: true }).waitFor({ timeout: 20_000 });
  const favourite = page.locator('aside a[href="#/servers/origin"]');
  assert.match(await favourite.innerText(), /3/);

  await noteCard.click();
  await page.getByRole('heading', { name: 'Mise à jour 2.4 : métiers et radio' }).waitFor();
  await waitFor(async () => (await receivedRequests()).includes('POST /patch-notes/pn-001/read'), { what: 'the read call' });
  await waitFor(async () => /2/.test(await favourite.innerText()), { what: 'the favourite count to drop' });

  await page.getByRole('link', { name: 'Toutes les patch notes' }).click();
  await page.locator('a[href="#/patch-notes/origin-carnaval"]').getByText('Nouveau', { exact: true }).waitFor();
  assert.equal(await noteCard.getByText('Nouveau', { exact: true }).count(), 0);
  await page.goto(`${webUrl}/#/servers`);
  const serverCard = page.getByRole('article').filter({ has: page.getByRole('heading', { name: 'Origin RP', exact: true }) });
  await serverCard.waitFor();
  await waitFor(async () => /^2$/m.test(await serverCard.innerText()), { what: 'the server card count to drop' });
  // Opening it again sends nothing more.
  await page.goto(`${webUrl}/#/patch-notes/origin-2-4`);
  await page.getByRole('heading', { name: 'Radio', exact: true }).waitFor();
  await page.waitForTimeout(500);
  assert.equal((await receivedRequests()).filter((request) => request === 'POST /patch-notes/pn-001/read').length, 1);
});

test('a note published by the community arrives as a notification and leads to its page', async () => {
  await openAs();
  await page.goto(`${webUrl}/#/`);
  await page.getByRole('img', { name: 'Origin RP' }).waitFor({ timeout: 20_000 });
  await page.waitForTimeout(1000);
  const note = await control('POST', '/patch-notes', { title: 'Correctif du phare', serverId: 'srv-origin', version: '2.4.1', tags: ['FIX'], content: '## Phare\n\nIl clignote moins vite.' });
  const events = await control('GET', '/realtime/events');
  const pushed = events.find((event) => event.event === 'notification:new' && event.userId === 'usr-lina');
  assert.equal(pushed.payload.link, `/patch-notes/${note.slug}`);
  await page.goto(`${webUrl}/#${pushed.payload.link}`);
  await page.getByRole('heading', { name: 'Phare', exact: true }).waitFor();
});
