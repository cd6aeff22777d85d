// The web build in Chromium against the stand-in service: the sign-in round
// trip with redirect=web, sign-out, a refused account, and a live notification.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { browserArtifacts as artifacts, freshPagePerTest } from '../support/browserPage.mjs';
import { waitFor } from '../support/processes.mjs';
import { control, realtimeConnections, receivedRequests, serviceUrl, webUrl } from '../support/service.mjs';

let page;
freshPagePerTest((fresh) => (page = fresh));

async function signInAs(accountId) {
  await page.goto(webUrl);
  await page.getByRole('button', { name: 'Se connecter avec Discord' }).click();
  await page.waitForURL(`${serviceUrl}/auth/discord/login?**`);
  const login = new URL(page.url());
  assert.deepEqual([...login.searchParams.keys()], ['client', 'code_challenge', 'state', 'redirect']);
  assert.equal(login.searchParams.get('redirect'), 'web');
  await page.locator(`#account-${accountId}`).click();
}

// Lina's first server wears the themed skin: the account lives in its profile panel.
const profileButton = () => page.getByRole('button', { name: 'Profil et amis' });

async function signOut() {
  const accountMenu = page.getByRole('button', { name: 'Menu du compte' });
  if (!(await accountMenu.isVisible())) await profileButton().click();
  await accountMenu.click();
  await page.getByRole('menuitem', { name: 'Se déconnecter' }).click();
}

test('signs in through the stand-in page and back to the web interface, then signs out', async () => {
  await page.goto(webUrl);
  await page.getByRole('heading', { name: 'Bon retour' }).waitFor();
  // The community's picture fades in once loaded.
  await page.waitForFunction(() => document.querySelector('[data-testid="login-backdrop"] img')?.complete === true);
  await page.waitForTimeout(900);
  await page.screenshot({ path: `${artifacts}browser-sign-in.png` });

  await signInAs('usr-lina');
  await profileButton().waitFor({ timeout: 15000 });
  assert.equal(new URL(page.url()).hash, '#/');
  await profileButton().click();
  await page.getByText('Lina Moreau').first().waitFor();
  await page.screenshot({ path: `${artifacts}browser-signed-in.png` });

  await signOut();
  await page.getByRole('heading', { name: 'Bon retour' }).waitFor();
  assert.equal(await page.getByRole('alert').count(), 0);
  assert.ok((await receivedRequests()).includes('POST /auth/logout'));
  // Nothing of the session stays in the tab.
  assert.equal(await page.evaluate(() => sessionStorage.getItem('kestrova.dev.refresh-token')), null);
});

test('a banned account comes back to the sign-in screen with its error text', async () => {
  // Without a picture from the service, the generated art stands in.
  await control('PUT', '/appearance', { loginImageUrl: null, loginImageFocusX: 50, loginImageFocusY: 50 });
  await signInAs('usr-theo');
  const alert = page.getByRole('alert');
  await alert.waitFor();
  assert.equal((await alert.textContent()).trim(), 'Ce compte a été banni.');
  assert.equal(new URL(page.url()).hash, '#/');
  // The picture stored by the previous visit shows until the service's answer
  // arrives, which may come after the refusal.
  await page.locator('[data-testid="login-backdrop"] img').waitFor({ state: 'detached' });
  const backdrop = await page.getByTestId('login-backdrop').boundingBox();
  const art = await page.locator('[data-testid="login-art"] > div').boundingBox();
  assert.deepEqual(art, backdrop, 'the generated art covers the whole backdrop');
  await page.screenshot({ path: `${artifacts}browser-error.png` });
});

test('the waiting view offers to reopen the browser or cancel', async () => {
  // A 204 answer keeps the page where it is, as if the browser had opened elsewhere.
  await page.route(`${serviceUrl}/auth/discord/login?**`, (route) => route.fulfill({ status: 204 }));
  await page.goto(webUrl);
  await page.getByRole('button', { name: 'Se connecter avec Discord' }).click();
  await page.getByRole('heading', { name: 'Termine la connexion dans ton navigateur' }).waitFor();
  await page.waitForTimeout(400);
  await page.screenshot({ path: `${artifacts}browser-waiting.png` });
  await page.getByRole('button', { name: 'Annuler' }).click();
  await page.getByRole('heading', { name: 'Bon retour' }).waitFor();
  assert.equal(await page.evaluate(() => sessionStorage.getItem('kestrova.pending-login')), null);
});

test('a notification pushed by the service reaches the signed-in page live', async () => {
  await signInAs('usr-lina');
  await profileButton().waitFor({ timeout: 15000 });
  await waitFor(async () => (await realtimeConnections('usr-lina')).length === 1, { what: 'the realtime connection' });

  const title = 'Redémarrage du serveur Origin à 21 h';
  await control('POST', '/notifications', { userId: 'usr-lina', type: 'ANNOUNCEMENT', title, body: 'Pensez à vous déconnecter.' });
  await page.getByText(title).waitFor({ timeout: 10000 });

  // Signing out closes the channel.
  await signOut();
  await waitFor(async () => (await realtimeConnections('usr-lina')).length === 0, { what: 'the channel to close' });
});
