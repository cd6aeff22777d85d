// Screens walked the way a player does, in Chromium against the stand-in
// service: long pages scrolled with the mouse wheel in both skins and at the
// largest and smallest window the layout supports.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { browserArtifacts as artifacts, freshPagePerTest } from '../support/browserPage.mjs';
import { control, webUrl } from '../support/service.mjs';

let page;
freshPagePerTest((fresh) => (page = fresh));

const skins = { crimson: 'origin', default: 'horizon' };
const sizes = [
  { width: 1500, height: 900 },
  { width: 1024, height: 640 },
];

/** Opens the web build signed in as `userId`, on the skin of `activeServerSlug`, in `language`. */
async function openSignedIn(userId, path, { activeServerSlug, language = 'fr', size = sizes[0] }) {
  const { refreshToken } = await control('POST', '/sessions', { userId });
  await page.setViewportSize(size);
  await page.addInitScript(
    ([token, slug, lang]) => {
      // Only once: the token rotates at every renewal.
      if (sessionStorage.getItem('kestrova.dev.refresh-token') === null) {
        sessionStorage.setItem('kestrova.dev.refresh-token', token);
        localStorage.setItem('kestrova-ui', JSON.stringify({ state: { activeServerSlug: slug }, version: 0 }));
        localStorage.setItem('kestrova-settings', JSON.stringify({ state: { language: lang }, version: 0 }));
      }
    },
    [refreshToken, activeServerSlug, language],
  );
  await page.goto(`${webUrl}/#${path}`);
}

/** Whether the element is wholly inside the window and its centre is not covered by anything else. */
async function inSight(locator) {
  return locator.evaluate((element) => {
    const box = element.getBoundingClientRect();
    if (box.top < 0 || box.bottom > innerHeight || box.left < 0 || box.right > innerWidth) return false;
    const hit = document.elementFromPoint(box.left + box.width / 2, box.top + box.height / 2);
    return hit !== null && (element === hit || element.contains(hit));
  });
}

/** Turns the mouse wheel over the page area until every target is in sight; false when they never are. */
async function wheelUntilInSight(targets) {
  const main = await page.locator('main').boundingBox();
  await page.mouse.move(main.x + main.width / 2, main.y + main.height / 2);
  for (let turn = 0; turn < 40; turn += 1) {
    let all = true;
    for (const target of targets) all &&= await inSight(target);
    if (all) return true;
    await page.mouse.wheel(0, 240);
    await page.waitForTimeout(60);
  }
  return false;
}

/** Elements of the frame moved by a scroll: the page areas may scroll, nothing around them. */
function scrolledFrame() {
  return page.evaluate(() => {
    const moved = [];
    const scroller = document.scrollingElement;
    if (scroller && scroller.scrollTop !== 0) moved.push(`document ${scroller.scrollTop}`);
    for (let node = document.querySelector('main'); node; node = node.parentElement) {
      if (node.scrollTop !== 0 || node.scrollLeft !== 0) moved.push(`${node.tagName.toLowerCase()}.${node.className} ${node.scrollTop}`);
    }
    return moved;
  });
}

test('choosing a settings section scrolls the page, never the themed window', async () => {
  for (const size of sizes) {
    await openSignedIn('usr-lina', '/settings', { activeServerSlug: 'origin', size });
    const title = page.getByRole('heading', { name: 'Paramètres', level: 1 });
    await title.waitFor({ timeout: 15000 });
    await page.getByRole('navigation', { name: 'Paramètres' }).getByRole('button', { name: 'Système' }).click();
    await page.waitForTimeout(900);
    assert.deepEqual(await scrolledFrame(), []);
    assert.ok(await inSight(title), 'the page title stays in sight');
    await page.screenshot({ path: `${artifacts}screens-settings-section-crimson-${size.width}.png` });
  }
});

test('a vertical wheel over a horizontal strip scrolls it sideways, then the page again at its end', async () => {
  await openSignedIn('usr-lina', '/', { activeServerSlug: 'horizon', size: sizes[1] });
  const strip = page.locator('.snap-x').first();
  await strip.locator('a').first().waitFor({ timeout: 15000 });
  const room = await strip.evaluate((element) => element.scrollWidth - element.clientWidth);
  assert.ok(room > 0, 'the strip is wider than the window at this size');
  const box = await strip.boundingBox();
  await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
  for (let turn = 0; turn < 30; turn += 1) {
    await page.mouse.wheel(0, 200);
    await page.waitForTimeout(50);
  }
  await page.waitForTimeout(400);
  assert.ok((await strip.evaluate((element) => element.scrollLeft)) >= room - 2, 'the last card is reached');
  const scrolled = await page.locator('[role="tabpanel"]').first().evaluate((element) => element.scrollTop);
  assert.ok(scrolled > 0, 'once at the end, the wheel scrolls the page');
  await page.screenshot({ path: `${artifacts}screens-strip-end.png` });
});

test('themed shop tiles keep their price whole and scroll clear of the header chips', async () => {
  for (const size of sizes) {
    await openSignedIn('usr-lina', '/shop', { activeServerSlug: 'origin', size });
    const prices = page.locator('main button p', { hasText: '€' });
    await prices.first().waitFor({ timeout: 15000 });
    const clipped = await prices.evaluateAll((items) =>
      items.filter((item) => {
        const tile = item.closest('button').getBoundingClientRect();
        const box = item.getBoundingClientRect();
        return box.bottom > tile.bottom || box.right > tile.right;
      }).map((item) => item.textContent),
    );
    assert.deepEqual(clipped, [], `${size.width}: prices cut off`);
    const scroller = await page.locator('main .overflow-y-auto').first().boundingBox();
    const bell = await page.getByRole('button', { name: /^Notifications/ }).boundingBox();
    assert.ok(scroller.y >= bell.y + bell.height, `${size.width}: the tiles scroll below the header chips`);
    await page.mouse.move(scroller.x + scroller.width / 2, scroller.y + scroller.height / 2);
    await page.mouse.wheel(0, 400);
    await page.waitForTimeout(400);
    await page.screenshot({ path: `${artifacts}screens-themed-shop-${size.width}.png` });
  }
});

for (const [skin, activeServerSlug] of Object.entries(skins)) {
  test(`walking the whitelist form with Tab moves the form, never the window (${skin})`, async () => {
    await openSignedIn('usr-lina', '/servers/nova/whitelist', { activeServerSlug, size: sizes[1] });
    await page.getByRole('button', { name: 'Commencer ma candidature' }).click();
    await page.locator('ol > li[id^="q-"]').first().waitFor();
    await page.getByRole('textbox').first().focus();
    for (let press = 0; press < 25; press += 1) await page.keyboard.press('Tab');
    await page.waitForTimeout(300);
    assert.deepEqual(await scrolledFrame(), []);
  });
}

for (const [skin, activeServerSlug] of Object.entries(skins)) {
  for (const size of sizes) {
    const label = `${skin} ${size.width}×${size.height}`;

    test(`the whitelist questionnaire scrolls with the wheel to its last question and the send bar (${label})`, async () => {
      await openSignedIn('usr-lina', '/servers/nova/whitelist', { activeServerSlug, size });
      await page.getByRole('button', { name: 'Commencer ma candidature' }).click();
      const questions = page.locator('ol > li[id^="q-"]');
      await questions.first().waitFor();
      const send = page.getByRole('button', { name: 'Envoyer ma candidature' });
      const reached = await wheelUntilInSight([questions.last(), send]);
      await page.screenshot({ path: `${artifacts}screens-whitelist-bottom-${skin}-${size.width}.png` });
      assert.ok(reached, 'the last question and the send bar come into sight');
    });

    test(`the interviews page scrolls with the wheel to its availability rules (${label})`, async () => {
      await openSignedIn('usr-camille', '/customs/interviews', { activeServerSlug, size });
      const availability = page.getByRole('heading', { name: 'Mes disponibilités' });
      await availability.waitFor({ timeout: 15000 });
      const lastRule = page.getByRole('button', { name: /^Supprimer/ }).last();
      await lastRule.waitFor();
      const reached = await wheelUntilInSight([lastRule]);
      await page.screenshot({ path: `${artifacts}screens-interviews-bottom-${skin}-${size.width}.png` });
      assert.ok(reached, 'the availability rules come into sight');
      // Read as written, not capitalised by style (innerText applies the text transform).
      const lines = await page.locator('section li').evaluateAll((items) => items.map((item) => item.innerText));
      assert.ok(lines.some((line) => line.startsWith('Chaque dimanche')), lines.join(' | '));
      assert.ok(!lines.some((line) => /Chaque [A-Z]/.test(line)), lines.join(' | '));
    });

    test(`the rules reader keeps a contents control (${label})`, async () => {
      await openSignedIn('usr-lina', '/rules', { activeServerSlug, size });
      await page.getByRole('searchbox').waitFor({ timeout: 15000 });
      const column = page.getByRole('navigation', { name: 'Sommaire' });
      const button = page.getByRole('button', { name: 'Sommaire' });
      const columnShown = await column.isVisible();
      assert.notEqual(columnShown, await button.isVisible(), 'either the column or the button, never both nor neither');
      if (!columnShown) {
        await button.click();
        const entries = page.getByRole('dialog').getByRole('button');
        const last = entries.last();
        const heading = page.getByRole('heading', { name: (await last.textContent()).trim() }).last();
        const before = (await heading.boundingBox()).y;
        await last.click();
        await page.getByRole('dialog').waitFor({ state: 'detached' });
        // A smooth scroll: on a loaded machine it can take well over a second to start.
        let scrolled = false;
        for (let waited = 0; !scrolled && waited < 8000; waited += 100) {
          scrolled = (await heading.boundingBox()).y < before;
          if (!scrolled) await page.waitForTimeout(100);
        }
        assert.ok(scrolled, 'the text scrolled towards the chosen heading');
      }
      await page.screenshot({ path: `${artifacts}screens-rules-${skin}-${size.width}.png` });
    });
  }
}
