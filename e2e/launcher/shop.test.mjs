// The real launcher under Xvfb: a pack bought with the payment page in the system
// browser (a fake one that pays on the stand-in page and opens the order link with
// `gio open`, which reaches the running launcher through the single instance), and
// an order link that starts the launcher, which opens the order after sign-in.
import assert from 'node:assert/strict';
import { existsSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, beforeEach, test } from 'node:test';
import { setTimeout as sleep } from 'node:timers/promises';
import { artifacts, createDesktopHome, launcherBinary, screenText, signedInMarker } from '../support/launcherSession.mjs';
import { startLauncherSession } from '../support/webdriver.mjs';
import { waitForLauncherGone } from '../support/desktopHome.mjs';
import { waitFor } from '../support/processes.mjs';
import { control, resetService, serviceUrl } from '../support/service.mjs';
import { captureLauncherWindow } from '../support/windowCapture.mjs';

let desktop;
before(() => {
  assert.ok(existsSync(launcherBinary), `launcher not built: ${launcherBinary}`);
});
beforeEach(async () => {
  await desktop?.dispose();
  await resetService();
  desktop = await createDesktopHome();
});
after(async () => {
  await desktop?.dispose();
});

async function withLauncher(args, run) {
  const session = await startLauncherSession({ binary: launcherBinary, env: desktop.env, args });
  try {
    return await run(session);
  } finally {
    await session.close();
    await waitForLauncherGone(desktop.env);
  }
}

const clickContaining = (selector, text) =>
  `const e = [...document.querySelectorAll(${JSON.stringify(selector)})].find((n) => n.textContent.includes(${JSON.stringify(text)})); if (e) e.click(); return !!e;`;
const walletLabel = `return document.querySelector('a[href="#/shop"][aria-label^="Solde"]')?.getAttribute('aria-label') ?? null`;
const digitsOf = (label) => Number(label.replace(/[^\d-]/g, ''));

async function signIn(launcher) {
  await waitFor(async () => (await launcher.execute(screenText)).includes('Bon retour'), { timeoutMs: 30000, what: 'the sign-in screen' });
  assert.equal(await launcher.execute(clickContaining('button', 'Se connecter avec Discord')), true);
  await waitFor(() => launcher.execute(signedInMarker), { timeoutMs: 30000, what: 'the signed-in layout' });
}

/** Lina's order of a pack, paid in a browser that comes back to the launcher. */
async function paidOrderOfLina() {
  const { accessToken } = await control('POST', '/sessions', { userId: 'usr-lina' });
  const answer = await fetch(`${serviceUrl}/shop/checkout`, {
    method: 'POST',
    headers: { authorization: `Bearer ${accessToken}`, 'content-type': 'application/json' },
    body: JSON.stringify({ packId: 'pack-elite', withdrawalWaiver: true, returnTo: 'app' }),
  });
  const session = await answer.json();
  const paid = await fetch(session.url, { method: 'POST', body: new URLSearchParams({ outcome: 'pay' }), redirect: 'manual' });
  assert.equal(paid.headers.get('location'), `kestrova://shop/orders/${session.orderId}`);
  return session.orderId;
}

test('buys a pack: the system browser pays and its order link brings the running launcher to the paid order', async () => {
  await withLauncher([], async (launcher) => {
    await signIn(launcher);
    await launcher.execute(`location.hash = '#/shop'; return true;`);
    await waitFor(() => launcher.execute(walletLabel), { timeoutMs: 20000, what: 'the wallet chip' });
    const before = digitsOf(await launcher.execute(walletLabel));
    // Lina's active server wears the themed skin: its packs are tiles.
    await waitFor(() => launcher.execute(clickContaining('main button', 'Pack Classique')), { timeoutMs: 20000, what: 'the pack tile' });
    await waitFor(() => launcher.execute(`return document.querySelector('[role="dialog"] input[type="checkbox"]') !== null`), { what: 'the purchase dialog' });
    await launcher.execute(`document.querySelector('[role="dialog"] input[type="checkbox"]').click(); return true;`);
    await waitFor(() => launcher.execute(clickContaining('[role="dialog"] button:not([disabled])', 'Payer')), { what: 'the pay button' });

    await waitFor(async () => (await launcher.execute(screenText)).includes('KCoins crédités !'), { timeoutMs: 30000, what: 'the paid order' });
    const log = readFileSync(join(desktop.home, 'fake-browser.log'), 'utf8');
    const link = /^callback (kestrova:\/\/shop\/orders\/([\w-]+))$/m.exec(log);
    assert.ok(link, log);
    assert.equal(await launcher.execute('return location.hash'), `#/shop/orders/${link[2]}`);
    await waitFor(async () => digitsOf(await launcher.execute(walletLabel)) === before + 1250, { what: 'the new balance in the chip' });
    assert.match(await launcher.execute(screenText), /Nouveau solde :/);
    await sleep(600);
    captureLauncherWindow(desktop.env, `${artifacts}shop-launcher-order-paid.png`);
  });
});

test('an order link starts the launcher, which opens the order once signed in', async () => {
  const orderId = await paidOrderOfLina();
  await withLauncher([`kestrova://shop/orders/${orderId}`], async (launcher) => {
    // No session is kept in this home: the sign-in comes back through a link of its own.
    await signIn(launcher);
    await waitFor(async () => (await launcher.execute('return location.hash')) === `#/shop/orders/${orderId}`, {
      timeoutMs: 20000,
      what: 'the order page',
    });
    await waitFor(async () => (await launcher.execute(screenText)).includes('KCoins crédités !'), { what: 'the paid order' });
    await sleep(500);
    captureLauncherWindow(desktop.env, `${artifacts}shop-launcher-order-from-link.png`);
  });
});
