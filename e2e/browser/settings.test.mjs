// The settings page and the notification centre of the web build, against the
// stand-in service: both languages, the live bell, reading, and preferences
// that survive a reload.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { browserArtifacts as artifacts, freshPagePerTest } from '../support/browserPage.mjs';
import { waitFor } from '../support/processes.mjs';
import { control, realtimeConnections, receivedRequests, serviceUrl, webUrl } from '../support/service.mjs';

let page;
freshPagePerTest((fresh) => (page = fresh));

/** Opens the web build already signed in as `userId`, on `activeServerSlug`'s skin. */
async function openSignedIn(userId, path, activeServerSlug) {
  const { refreshToken } = await control('POST', '/sessions', { userId });
  await page.addInitScript(
    ([token, slug]) => {
      // Only once: the token rotates at every renewal.
      if (sessionStorage.getItem('kestrova.dev.refresh-token') === null) {
        sessionStorage.setItem('kestrova.dev.refresh-token', token);
        localStorage.setItem('kestrova-ui', JSON.stringify({ state: { activeServerSlug: slug }, version: 0 }));
        // The browser profile is shared by the tests: each starts in French.
        localStorage.removeItem('kestrova-settings');
      }
    },
    [refreshToken, activeServerSlug],
  );
  await page.goto(`${webUrl}/#${path}`);
}

const sectionTitles = () => page.locator('main nav[aria-label] button').allTextContents();

test('the settings page in French and in English, switched live', async () => {
  await openSignedIn('usr-lina', '/settings', 'horizon');
  await page.getByRole('heading', { name: 'Paramètres', level: 1 }).waitFor({ timeout: 15000 });
  assert.deepEqual(await sectionTitles(), ['Compte', 'Général', 'Jeu', 'Ressources des serveurs', 'Notifications', 'Système', 'Mises à jour et à propos']);
  await page.getByText('Identifiant Discord : ').waitFor();
  assert.equal(await page.getByText("Disponible dans l'application installée.").count(), 3);
  assert.equal(await page.getByRole('region', { name: 'Mises à jour et à propos' }).getByText('web', { exact: true }).count(), 1);
  await page.getByRole('switch', { name: 'Ticket — Son' }).waitFor();
  await page.waitForTimeout(400);
  await page.screenshot({ path: `${artifacts}settings-fr.png` });

  await page.getByRole('radio', { name: 'English' }).click();
  await page.getByRole('heading', { name: 'Settings', level: 1 }).waitFor();
  assert.deepEqual(await sectionTitles(), ['Account', 'General', 'Game', 'Server resources', 'Notifications', 'System', 'Updates and about']);
  assert.equal(await page.getByText('Available in the installed app.').count(), 3);
  assert.equal(await page.evaluate(() => document.documentElement.lang), 'en');
  await page.getByRole('button', { name: 'Updates and about' }).click();
  await page.waitForTimeout(800);
  await page.screenshot({ path: `${artifacts}settings-en.png` });
  // The choice is stored and survives a reload.
  await page.reload();
  await page.getByRole('heading', { name: 'Settings', level: 1 }).waitFor({ timeout: 15000 });
});

test('a push updates the bell and the list live; choosing it marks it read and opens its link', async () => {
  await openSignedIn('usr-lina', '/', 'origin');
  const bell = page.getByRole('button', { name: 'Notifications (5 non lues)' });
  await bell.waitFor({ timeout: 15000 });
  await waitFor(async () => (await realtimeConnections('usr-lina')).length === 1, { what: 'the realtime connection' });

  await bell.click();
  const centre = page.getByRole('dialog', { name: 'Notifications' });
  await centre.getByText('Origin RP — mise à jour 2.4').waitFor();
  const title = 'Réponse à ton ticket « Carte grise »';
  await control('POST', '/notifications', { userId: 'usr-lina', type: 'TICKET_REPLY', title, body: 'Le staff a répondu.', link: '/tickets/tkt-2001' });
  await centre.getByText(title).waitFor({ timeout: 10000 });
  await page.getByRole('button', { name: 'Notifications (6 non lues)' }).waitFor();
  assert.equal(await centre.getByText(title).evaluate((e) => getComputedStyle(e).fontWeight), '600');
  await page.waitForTimeout(400);
  await page.screenshot({ path: `${artifacts}notifications-centre-fr.png` });

  await centre.getByText(title).click();
  await page.waitForURL(`${webUrl}/#/tickets/tkt-2001`);
  await page.getByRole('button', { name: 'Notifications (5 non lues)' }).waitFor();
  await waitFor(async () => (await receivedRequests()).some((r) => /^POST \/notifications\/ntf-[\w-]+\/read$/.test(r)), { what: 'the read call' });

  // The unread filter is fetched afresh when the centre opens again; mark-all empties it.
  await page.getByRole('button', { name: 'Notifications (5 non lues)' }).click();
  await centre.getByRole('tab', { name: /Non lues/ }).click();
  await centre.getByText('Origin RP — mise à jour 2.4').waitFor();
  await centre.getByRole('button', { name: 'Tout marquer comme lu' }).click();
  await page.getByRole('button', { name: 'Notifications', exact: true }).waitFor();
  await page.keyboard.press('Escape');
  await page.getByRole('button', { name: 'Notifications', exact: true }).click();
  await centre.getByText('Tout est lu !').waitFor();
  const fresh = await fetch(`${serviceUrl}/notifications?filter=unread`, {
    headers: { authorization: `Bearer ${(await control('POST', '/sessions', { userId: 'usr-lina' })).accessToken}` },
  }).then((r) => r.json());
  assert.equal(fresh.unreadCount, 0);
});

test('notification preferences round trip through the service', async () => {
  await openSignedIn('usr-lina', '/settings', 'horizon');
  const ticketSound = page.getByRole('switch', { name: 'Ticket — Son' });
  await ticketSound.waitFor({ timeout: 15000 });
  assert.equal(await ticketSound.getAttribute('aria-checked'), 'true');
  // The seeded map has patch notes silent on the desktop.
  assert.equal(await page.getByRole('switch', { name: 'Patch note — Bureau' }).getAttribute('aria-checked'), 'false');

  const saved = page.waitForResponse((r) => r.url().endsWith('/me/notification-preferences') && r.request().method() === 'PUT');
  await ticketSound.click();
  const body = (await saved).request().postDataJSON();
  assert.deepEqual(Object.keys(body).sort(), ['ANNOUNCEMENT', 'INTERVIEW_REMINDER', 'PATCH_NOTE', 'RULES_UPDATE', 'TICKET_REPLY', 'WHITELIST_DECISION']);
  assert.deepEqual(body.TICKET_REPLY, { inApp: true, native: true, sound: false });

  // Turning the launcher channel off locks the two others.
  const savedAgain = page.waitForResponse((r) => r.url().endsWith('/me/notification-preferences') && r.request().method() === 'PUT');
  await page.getByRole('switch', { name: 'Annonce — Launcher' }).click();
  assert.equal(await page.getByRole('switch', { name: 'Annonce — Bureau' }).isDisabled(), true);
  await savedAgain;

  await page.reload();
  await page.getByRole('switch', { name: 'Ticket — Son' }).waitFor({ timeout: 15000 });
  assert.equal(await page.getByRole('switch', { name: 'Ticket — Son' }).getAttribute('aria-checked'), 'false');
  assert.equal(await page.getByRole('switch', { name: 'Annonce — Launcher' }).getAttribute('aria-checked'), 'false');
  assert.equal(await page.getByRole('switch', { name: 'Annonce — Bureau' }).getAttribute('aria-checked'), 'false');

  // The same table in the centre's dialog.
  await page.getByRole('button', { name: 'Notifications (5 non lues)' }).click();
  await page.getByRole('button', { name: 'Réglages des notifications' }).click();
  const dialog = page.getByRole('dialog', { name: 'Réglages des notifications' });
  assert.equal(await dialog.getByRole('switch', { name: 'Ticket — Son' }).getAttribute('aria-checked'), 'false');
  await page.waitForTimeout(400);
  await page.screenshot({ path: `${artifacts}notifications-preferences-fr.png` });
  await dialog.getByRole('button', { name: 'Terminé' }).click();
});
