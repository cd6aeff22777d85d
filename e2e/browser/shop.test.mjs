// The web build in Chromium against the stand-in service: buying a pack from the
// shop through the purchase dialog, paying on the stand-in payment page in a
// second page, and the order and the balance following live; the themed shop.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { browserArtifacts as artifacts, freshPagePerTest } from '../support/browserPage.mjs';
import { serviceUrl, webUrl } from '../support/service.mjs';

let page;
freshPagePerTest((fresh) => {
  page = fresh;
});

/** Signs Lina in, then shows the launcher with this server active (its skin) and in this language. */
async function signInWith(serverSlug, language) {
  await page.goto(webUrl);
  // The language stored by an earlier test would rename the sign-in button.
  await page.evaluate(() => localStorage.clear());
  await page.reload();
  await page.getByRole('button', { name: 'Se connecter avec Discord' }).click();
  await page.waitForURL(`${serviceUrl}/auth/discord/login?**`);
  await page.locator('#account-usr-lina').click();
  await page.waitForURL(`${webUrl}/#/**`);
  await page.locator('[aria-label="Profil et amis"], [aria-label="Menu du compte"]').first().waitFor({ timeout: 15000 });
  await page.evaluate(
    ([slug, lang]) => {
      localStorage.setItem('kestrova-ui', JSON.stringify({ state: { activeServerSlug: slug }, version: 0 }));
      localStorage.setItem('kestrova-settings', JSON.stringify({ state: { language: lang }, version: 0 }));
    },
    [serverSlug, language],
  );
  await page.reload();
}

const walletChip = () => page.locator('header a[href="#/shop"][aria-label]');
const balanceIn = (label) => Number(/(-?[\d\s\u202f\u00a0,]+) KCoins/.exec(label)[1].replace(/[^\d-]/g, ''));

test('buys a pack: the dialog, checkout, payment in a second page, and the order and the balance follow live', async () => {
  await signInWith('horizon', 'fr');
  await page.goto(`${webUrl}/#/shop`);
  await page.getByRole('heading', { name: 'Boutiques en jeu' }).waitFor();
  await walletChip().waitFor();
  const before = balanceIn(await walletChip().getAttribute('aria-label'));
  await page.waitForTimeout(600);
  await page.screenshot({ path: `${artifacts}shop-page-fr.png` });
  await page.getByRole('button', { name: /Origin RP/ }).scrollIntoViewIfNeeded();
  await page.mouse.wheel(0, 400);
  await page.waitForTimeout(500);
  await page.screenshot({ path: `${artifacts}shop-in-game-fr.png` });

  const classic = page.locator('article', { has: page.getByRole('heading', { name: 'Pack Classique' }) });
  await classic.getByRole('button').click();
  const dialog = page.getByRole('dialog');
  await dialog.waitFor();
  const pay = dialog.getByRole('button', { name: /^Payer 9,99/ });
  assert.equal(await pay.isDisabled(), true);
  await dialog.getByRole('checkbox').check();
  await page.waitForTimeout(300);
  await page.screenshot({ path: `${artifacts}shop-dialog-fr.png` });

  const paymentPage = page.context().waitForEvent('page');
  await pay.click();
  const payment = await paymentPage;
  await page.waitForURL(/#\/shop\/orders\/ord_[\w-]+$/);
  const orderId = /orders\/([\w-]+)$/.exec(page.url())[1];
  await page.getByText('En attente de ton paiement').waitFor();
  await page.screenshot({ path: `${artifacts}shop-order-pending-fr.png` });

  await payment.waitForLoadState();
  assert.match(new URL(payment.url()).pathname, /^\/shop\/pay\//);
  await payment.screenshot({ path: `${artifacts}shop-payment-page.png` });
  await payment.locator('#pay').click();
  // The payment page sends this browser back to the order in the web interface.
  await payment.waitForURL(`${webUrl}/#/shop/orders/${orderId}`);
  await payment.close();

  await page.getByText('KCoins crédités !').waitFor();
  await page.waitForFunction(
    ([expected]) => document.querySelector('header a[href="#/shop"][aria-label]')?.getAttribute('aria-label')?.replace(/[^\d-]/g, '') === expected,
    [String(before + 1250)],
  );
  assert.match(await page.locator('article[data-status="PAID"]').innerText(), /Nouveau solde :\s*[\d\s\u202f]+/);
  await page.waitForTimeout(400);
  await page.screenshot({ path: `${artifacts}shop-order-paid-fr.png` });

  await page.getByRole('link', { name: 'Historique' }).first().click();
  const latest = page.locator(`a[href="#/shop/orders/${orderId}"]`);
  await latest.waitFor();
  assert.match(await latest.innerText(), /Pack Classique[\s\S]*Achat de pack[\s\S]*\+1\s250/);
  await page.screenshot({ path: `${artifacts}shop-history-fr.png` });
  await page.getByRole('button', { name: 'Voir plus' }).click();
  await page.waitForFunction(() => document.querySelectorAll('main li').length > 20);
});

test('the themed skin shows the packs as tiles and opens the same dialog, in English', async () => {
  await signInWith('origin', 'en');
  await page.goto(`${webUrl}/#/shop`);
  const tile = page.getByRole('button', { name: /Pack Premium/ });
  await tile.waitFor();
  await page.getByRole('heading', { name: 'In-game shops' }).waitFor();
  await page.waitForTimeout(800);
  await page.screenshot({ path: `${artifacts}shop-themed-en.png` });
  await page.mouse.move(640, 400);
  await page.mouse.wheel(0, 700);
  await page.waitForTimeout(500);
  await page.screenshot({ path: `${artifacts}shop-themed-items-en.png` });
  await page.mouse.wheel(0, -2000);
  await tile.hover();
  await page.waitForTimeout(600);
  await page.screenshot({ path: `${artifacts}shop-themed-hover-en.png` });
  await tile.click();
  const dialog = page.getByRole('dialog');
  await dialog.getByText('Buy KCoins').waitFor();
  assert.equal(await dialog.getByRole('checkbox').isChecked(), false);
  await page.screenshot({ path: `${artifacts}shop-dialog-themed-en.png` });
  await page.keyboard.press('Escape');

  await page.goto(`${webUrl}/#/shop/history`);
  await page.getByText('My balance').waitFor();
  await page.waitForTimeout(400);
  await page.screenshot({ path: `${artifacts}shop-history-themed-en.png` });

  // A seeded order paid days ago says when it was credited, without today's balance as its own.
  await page.goto(`${webUrl}/#/shop/orders/ord_seed-lina-1`);
  await page.getByText(/^KCoins credited on \d\d\/\d\d$/).waitFor();
  assert.equal(await page.getByText('New balance:').count(), 0);
  await page.screenshot({ path: `${artifacts}shop-order-paid-themed-en.png` });
  // Another player's order is as unknown as a missing one.
  await page.goto(`${webUrl}/#/shop/orders/ord_seed-hugo-1`);
  await page.getByText('Order not found.').waitFor();
});

test('the default skin in English', async () => {
  await signInWith('horizon', 'en');
  await page.goto(`${webUrl}/#/shop`);
  await page.getByRole('heading', { name: 'In-game shops' }).waitFor();
  await page.waitForTimeout(600);
  await page.screenshot({ path: `${artifacts}shop-page-en.png` });
  await page.goto(`${webUrl}/#/shop/history`);
  await page.getByText('My balance').waitFor();
  await page.waitForTimeout(400);
  await page.screenshot({ path: `${artifacts}shop-history-en.png` });
});
