// The whitelist round trip in Chromium against the stand-in service: a player
// applies (the draft survives a reload), an officer signed in elsewhere decides
// each stage, the player books and moves an interview, links a game account,
// and the server becomes playable; then a refusal and the new attempt after
// the delay, with the service's clock moved forward.
import assert from 'node:assert/strict';
import { mkdirSync } from 'node:fs';
import { after, afterEach, before, beforeEach, test } from 'node:test';
import { fileURLToPath } from 'node:url';
import { openBrowser } from '../support/chromium.mjs';
import { control, resetService, webUrl } from '../support/service.mjs';

const artifacts = fileURLToPath(new URL('../artifacts/', import.meta.url));
mkdirSync(artifacts, { recursive: true });

const PLAYER = 'usr-lina';
// The administrator reviews every whitelisted server, Nova included.
const OFFICER = 'usr-camille';

let playerBrowser;
let officerBrowser;
let player;
let officer;

/** A tab already signed in: the web build renews the session from the refresh token it finds. */
async function signedInPage(browser, userId) {
  const grant = await control('POST', '/sessions', { userId });
  const page = await browser.context.newPage();
  await page.addInitScript((refreshToken) => {
    if (!sessionStorage.getItem('kestrova.dev.refresh-token')) sessionStorage.setItem('kestrova.dev.refresh-token', refreshToken);
  }, grant.refreshToken);
  return page;
}

before(async () => {
  [playerBrowser, officerBrowser] = await Promise.all([openBrowser(), openBrowser()]);
});
after(async () => {
  await Promise.all([playerBrowser?.close(), officerBrowser?.close()]);
});
beforeEach(async () => {
  await resetService();
  player = await signedInPage(playerBrowser, PLAYER);
  officer = await signedInPage(officerBrowser, OFFICER);
});
afterEach(async () => {
  await Promise.all([player.close(), officer.close()]);
});

const STORY = 'Ancien docker du port, Marius arrive en ville après la fermeture de son entrepôt. Il cherche un travail honnête, loin des dettes de son frère aîné.';

/** Opens the officer's desk on Nova's application and records a decision, the officer's clock at `at` when given. */
async function decide(stageTitle, button, publicReason = '', at = undefined) {
  // A fresh page: what the officer read earlier may still be fresh in the result cache.
  await officer.close();
  officer = await signedInPage(officerBrowser, OFFICER);
  if (at !== undefined) await officer.clock.setFixedTime(at);
  await officer.goto(`${webUrl}/#/customs/applications`);
  await officer.getByRole('radio', { name: 'Toutes' }).click();
  await officer.getByRole('combobox', { name: 'Tous les serveurs' }).selectOption({ label: 'Nova Legacy' });
  await officer.getByRole('link', { name: /Lina Moreau/ }).click();
  await officer.getByText(stageTitle).waitFor();
  if (publicReason) await officer.getByRole('textbox', { name: 'Motif communiqué au joueur' }).fill(publicReason);
  await officer.getByRole('button', { name: button, exact: true }).click();
  await officer.getByText('Décision enregistrée').waitFor();
}

test('a player applies, books and moves an interview, is accepted and links a game account', async () => {
  await player.goto(`${webUrl}/#/servers/nova/whitelist`);
  await player.getByRole('button', { name: 'Commencer ma candidature' }).click();
  await player.getByRole('textbox', { name: 'Nom et prénom de ton personnage' }).fill('Marius Delcourt');
  await player.getByRole('textbox', { name: "Raconte l'histoire de ton personnage" }).fill(STORY);
  await player.getByRole('radio', { name: 'Un peu' }).check();
  await player.getByRole('checkbox', { name: 'Mécanique' }).check();
  await player.getByRole('textbox', { name: /enfreint le règlement/ }).fill('Je reste dans mon rôle, puis je fais un ticket au staff avec les détails.');
  await player.getByText('Brouillon enregistré').waitFor();
  await player.screenshot({ path: `${artifacts}whitelist-questionnaire-fr.png` });

  await player.reload();
  const name = player.getByRole('textbox', { name: 'Nom et prénom de ton personnage' });
  await name.waitFor();
  assert.equal(await name.inputValue(), 'Marius Delcourt');
  assert.ok(await player.getByRole('checkbox', { name: 'Mécanique' }).isChecked());

  await player.getByRole('button', { name: 'Envoyer ma candidature' }).click();
  await player.getByRole('dialog').getByRole('button', { name: 'Envoyer ma candidature' }).click();
  await player.getByText("Candidature en cours d'examen").waitFor();

  await decide('Décision sur le questionnaire', 'Accepter');
  await officer.screenshot({ path: `${artifacts}whitelist-customs-desk-fr.png` });
  // The decision arrives over the realtime channel: no reload.
  await player.getByText('Planifie ton entretien oral').waitFor({ timeout: 15000 });

  // A day at least two days ahead, so the booking can still be moved.
  const tabs = player.getByRole('tab');
  await tabs.nth(1).click();
  await player.getByRole('button', { name: /^\d\d:\d\d/ }).first().click();
  await player.screenshot({ path: `${artifacts}whitelist-slots-fr.png` });
  await player.getByRole('button', { name: 'Réserver ce créneau' }).click();
  await player.getByText('Entretien planifié').waitFor();
  await player.getByRole('button', { name: 'Déplacer', exact: true }).click();
  await player.getByText('Choisis ton nouveau créneau').waitFor();
  await player.getByRole('tab').nth(2).click();
  await player.getByRole('button', { name: /^\d\d:\d\d/ }).first().click();
  await player.getByRole('button', { name: 'Déplacer vers ce créneau' }).click();
  await player.getByText('Entretien déplacé').waitFor();
  await player.getByText(/\(1 changement restant\)/).waitFor();
  await player.screenshot({ path: `${artifacts}whitelist-scheduled-fr.png` });

  // An interview's result is recorded once it has started: the officer's clock is past the slot horizon.
  await decide("Résultat de l'entretien", 'Accepter', '', Date.now() + 22 * 24 * 3600_000);
  await player.getByText('Whitelist validée !').waitFor({ timeout: 15000 });
  await player.getByRole('button', { name: 'Lier mon compte de jeu' }).click();
  const { code } = await control('POST', '/game-account/codes', { accountName: 'Marius_D' });
  await player.getByLabel('Code de liaison').fill(code.toLowerCase());
  await player.getByRole('button', { name: 'Lier', exact: true }).click();
  await player.getByText('Lié au compte nanos world « Marius_D »').waitFor();
  await player.screenshot({ path: `${artifacts}whitelist-game-account-fr.png` });

  await player.goto(`${webUrl}/#/servers/nova`);
  await player.getByText('Prêt à jouer').waitFor();
});

test('a refused player reads the public reason and applies again once the delay is over', async () => {
  await control('PUT', '/whitelist', { userId: PLAYER, serverId: 'srv-nova', status: 'QUESTIONNAIRE_SUBMITTED' });
  await decide('Décision sur le questionnaire', 'Refuser', 'Ton histoire manque de détails.');
  await player.goto(`${webUrl}/#/servers/nova/whitelist`);
  await player.getByText('Ton histoire manque de détails.').waitFor();
  await player.getByText(/^Tu pourras retenter ta chance à partir du \d\d\/\d\d\.$/).waitFor();
  assert.equal(await player.getByRole('button', { name: 'Nouvelle candidature' }).count(), 0);
  await player.screenshot({ path: `${artifacts}whitelist-rejected-fr.png` });

  await control('POST', '/clock/advance', { seconds: 7 * 24 * 3600 + 60 });
  await player.reload();
  await player.getByRole('button', { name: 'Nouvelle candidature' }).click();
  await player.getByText('Candidature n°2').waitFor();
  await player.getByRole('textbox', { name: 'Nom et prénom de ton personnage' }).waitFor();
});
