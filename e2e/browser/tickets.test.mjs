// Tickets from both sides, in two browsers against the stand-in service: a player
// opens a whitelist ticket with two images, a staff member handles it from the desk,
// and the player follows it live without ever seeing the internal note.
import assert from 'node:assert/strict';
import { mkdirSync } from 'node:fs';
import { after, before, test } from 'node:test';
import { fileURLToPath } from 'node:url';
import { openBrowser } from '../support/chromium.mjs';
import { gradientPng } from '../support/pngImage.mjs';
import { resetService, serviceUrl, webUrl } from '../support/service.mjs';

const artifacts = fileURLToPath(new URL('../artifacts/', import.meta.url));
mkdirSync(artifacts, { recursive: true });

const NOTE = 'Vérifier ses logs de connexion avant de répondre.';
const REPLY = 'Bonjour Lina, peux-tu te reconnecter ce soir à 21 h ?';

let player;
let staff;
before(async () => {
  await resetService();
  player = await openBrowser();
  staff = await openBrowser();
});
after(async () => {
  await player?.close();
  await staff?.close();
});

/** Signs in on the browser's page and waits for the signed-in frame. */
async function signIn(page, accountId, language = 'fr') {
  await page.addInitScript((lang) => localStorage.setItem('kestrova-settings', JSON.stringify({ state: { language: lang }, version: 0 })), language);
  await page.goto(webUrl);
  await page.getByRole('button', { name: language === 'fr' ? 'Se connecter avec Discord' : 'Sign in with Discord' }).click();
  await page.waitForURL(`${serviceUrl}/auth/discord/login?**`);
  await page.locator(`#account-${accountId}`).click();
  await page.waitForURL(`${webUrl}/#/**`);
  await page.locator('main, [data-kestrova-drag-region]').first().waitFor({ timeout: 15000 });
}

const go = (page, path) => page.evaluate((hash) => (location.hash = hash), `#${path}`);
const thread = (page) => page.locator('ol[aria-live]');

test('a whitelist ticket goes from the player to the staff desk and into the history', async () => {
  const p = player.page;
  const s = staff.page;
  await signIn(p, 'usr-lina');
  await go(p, '/tickets/new');
  await p.getByRole('button', { name: /^Whitelist/ }).click();
  await p.getByLabel('Serveur concerné *').selectOption({ label: 'Origin RP' });
  await p.getByLabel('Sujet').fill('Déconnecté pendant mon entretien');
  await p.getByLabel('Message').fill('Mon jeu a planté au milieu de l’entretien, voici les captures.');
  await p.getByTestId('ticket-image-input').setInputFiles([
    { name: 'crash.png', mimeType: 'image/png', buffer: gradientPng(320, 200) },
    { name: 'ecran.png', mimeType: 'image/png', buffer: gradientPng(200, 320, [62, 207, 142], [20, 40, 60]) },
  ]);
  await p.getByRole('button', { name: 'Images (2/4)' }).waitFor();
  await p.screenshot({ path: `${artifacts}tickets-new-fr.png` });
  await p.getByRole('button', { name: 'Envoyer le ticket' }).click();
  await p.waitForURL(/#\/tickets\/tkt-/);
  const ticketId = new URL(p.url()).hash.split('/').pop();
  const images = thread(p).getByRole('button', { name: /crash\.png|ecran\.png/ });
  await images.first().waitFor();
  assert.equal(await images.count(), 2);

  await signIn(s, 'usr-hugo');
  await go(s, '/customs/tickets');
  const row = s.locator(`[data-ticket="${ticketId}"]`);
  await row.waitFor();
  assert.equal(await row.getByLabel("En attente d'une réponse du staff").count(), 1);
  await row.click();
  await s.getByRole('button', { name: 'Le prendre en charge' }).click();
  await s.getByText('Pris en charge par Hugo Bernard').waitFor();
  await s.getByRole('checkbox', { name: 'Note interne' }).check();
  await s.getByPlaceholder('Note visible uniquement par le staff…').fill(NOTE);
  await s.getByRole('button', { name: 'Ajouter la note' }).click();
  await thread(s).getByText(NOTE).waitFor();
  await s.getByRole('checkbox', { name: 'Note interne' }).uncheck();
  await s.getByPlaceholder('Ta réponse…').fill(REPLY);
  await s.getByRole('button', { name: 'Envoyer', exact: true }).click();
  await thread(s).getByText(REPLY).waitFor();
  await s.getByLabel('Statut').selectOption('WAITING_PLAYER');
  await thread(s).getByText(/a passé le ticket en «\sEn attente du joueur\s»/).waitFor();
  await s.screenshot({ path: `${artifacts}tickets-desk-fr.png` });

  // The player's page follows without a reload, and the note never shows.
  await thread(p).getByText(REPLY).waitFor({ timeout: 10000 });
  await p.getByText('En attente du joueur').first().waitFor();
  assert.equal(await p.getByText(NOTE).count(), 0);
  assert.equal(await p.getByText('Note interne').count(), 0);
  await p.getByPlaceholder('Ta réponse…').fill('Oui, je serai là à 21 h.');
  await p.getByRole('button', { name: 'Envoyer', exact: true }).click();
  await thread(p).getByText('Oui, je serai là à 21 h.').waitFor();
  await p.screenshot({ path: `${artifacts}tickets-thread-fr.png` });

  await thread(s).getByText('Oui, je serai là à 21 h.').waitFor({ timeout: 10000 });
  await s.getByLabel('Statut').selectOption('RESOLVED');
  await thread(s).getByText(/a passé le ticket en «\sRésolu\s»/).waitFor();
  assert.equal(await p.getByText(NOTE).count(), 0);

  await p.getByText('Ce ticket est marqué résolu. Réponds pour le rouvrir si le problème persiste.').waitFor({ timeout: 10000 });
  await go(p, '/tickets');
  const history = p.getByRole('region', { name: 'Historique' });
  await history.locator(`[data-ticket="${ticketId}"]`).waitFor();
  assert.equal(await p.getByRole('region', { name: 'En cours' }).locator(`[data-ticket="${ticketId}"]`).count(), 0);
  await p.screenshot({ path: `${artifacts}tickets-list-fr.png` });
});

test('the themed tracking page files a request as a ticket of its category', async () => {
  const p = player.page;
  await go(p, '/suivi');
  await p.getByRole('link', { name: /Suivi Katon : boule de feu/ }).waitFor();
  await p.getByPlaceholder('Rechercher').fill('raiton');
  await p.getByText('Aucun suivi ne correspond.').waitFor();
  await p.getByPlaceholder('Rechercher').fill('');
  await p.screenshot({ path: `${artifacts}tickets-suivi-fr.png` });
  await p.getByRole('button', { name: 'Demande de suivi' }).click();
  await p.getByLabel('Nom du personnage :').fill('Aiko Uchiwa');
  await p.getByLabel('Village :').selectOption('Heart');
  await p.getByLabel('Technique :').fill('Raiton : lame de foudre');
  await p.screenshot({ path: `${artifacts}tickets-suivi-dialog-fr.png` });
  await p.getByLabel('Technique :').press('Enter');
  await p.getByText('Demande de suivi envoyée').waitFor();
  await p.getByRole('link', { name: /Suivi Raiton : lame de foudre/ }).waitFor();
});

test('the screens read in English', async () => {
  await resetService();
  const english = await openBrowser();
  try {
    const page = english.page;
    await signIn(page, 'usr-camille', 'en');
    await go(page, '/tickets');
    await page.getByRole('heading', { name: 'Tickets' }).waitFor();
    await page.getByRole('link', { name: 'New ticket' }).waitFor();
    await go(page, '/tickets/new');
    await page.getByText('Server concerned').waitFor();
    await page.screenshot({ path: `${artifacts}tickets-new-en.png` });
    await go(page, '/customs/tickets/tkt-1042');
    await page.getByRole('heading', { name: 'Whitelist tickets' }).waitFor();
    await page.getByText('Internal note', { exact: true }).first().waitFor();
    await page.getByRole('button', { name: 'Reply and resolve' }).waitFor();
    await page.screenshot({ path: `${artifacts}tickets-desk-en.png` });
    await go(page, '/tickets/tkt-1021');
    await page.getByText('This ticket is marked as resolved. Reply to reopen it if the issue persists.').waitFor();
    await page.screenshot({ path: `${artifacts}tickets-thread-en.png` });
  } finally {
    await english.close();
  }
});
