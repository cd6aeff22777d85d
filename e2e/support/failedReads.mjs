// Reads that fail in the web build: every screen shows the service's message with a retry instead
// of its empty text, on a large and a small screen, under both skins, in the language a suite file
// names (one file per language keeps each within the per-file time limit).
// Screenshots of each go to artifacts/failed-reads-*.png.
import assert from 'node:assert/strict';
import { after, afterEach, before, test } from 'node:test';
import { browserArtifacts as artifacts } from './browserPage.mjs';
import { openBrowser } from './chromium.mjs';
import { control, resetService, serviceUrl, webUrl } from './service.mjs';

const serviceMessage = 'Le service a rencontré une erreur inattendue.';

let browser;
let page;

const texts = {
  fr: {
    retry: 'Réessayer',
    readRules: 'Lire le règlement',
    notificationSettings: 'Réglages des notifications',
    empty: {
      applications: 'Aucune candidature à traiter.',
      interviews: 'Aucun entretien cette semaine.',
      availability: 'Aucune disponibilité ouverte.',
      slots: "Aucun créneau disponible pour l'instant.",
      tracking: "Aucune demande de suivi pour l'instant.",
    },
  },
  en: {
    retry: 'Retry',
    readRules: 'Read the rules',
    notificationSettings: 'Notification settings',
    empty: {
      applications: 'No applications to review.',
      interviews: 'No interviews this week.',
      availability: 'No availability opened.',
      slots: 'No slots available right now.',
      tracking: 'No tracking requests yet.',
    },
  },
};

/** Signed in as the account, with the stored skin and language; the reads whose path matches fail. */
async function openAs({ userId, language, activeServerSlug, size, failing }) {
  const grant = await control('POST', '/sessions', { userId });
  page = await browser.context.newPage();
  await page.setViewportSize(size);
  const preferences = {
    'kestrova-ui': { state: { activeServerSlug, favoriteServerIds: [], sidebarCollapsed: false }, version: 0 },
    'kestrova-settings': { state: { language }, version: 0 },
  };
  await page.addInitScript(
    ({ refreshToken, stored }) => {
      // Each screen is a fresh load of the page: the session then goes on with its renewed token.
      if (!sessionStorage.getItem('kestrova.dev.refresh-token')) sessionStorage.setItem('kestrova.dev.refresh-token', refreshToken);
      for (const [key, value] of Object.entries(stored)) localStorage.setItem(key, JSON.stringify(value));
    },
    { refreshToken: grant.refreshToken, stored: preferences },
  );
  await page.route(
    (url) => url.origin === serviceUrl && failing.some((pattern) => pattern.test(url.pathname)),
    (route) =>
      route.request().method() === 'OPTIONS'
        ? route.fallback()
        : route.fulfill({
            status: 500,
            contentType: 'application/json',
            headers: { 'access-control-allow-origin': webUrl },
            body: JSON.stringify({ error: 'internal_error', message: serviceMessage }),
          }),
  );
}

/** Each account's screens, visited in one session: the reads that fail, and per screen how it is opened and the empty texts it must not show. */
const sessions = [
  {
    userId: 'usr-lina',
    failing: [/^\/tickets\/categories$/, /^\/tickets$/, /^\/whitelist\/[^/]+\/slots$/, /^\/me\/notification-preferences$/, /^\/rules\/[^/]+$/],
    screens: [
      { name: 'new-ticket', entry: '/tickets/new' },
      { name: 'tracking', entry: '/suivi', themedOnly: true, empty: ['tracking'] },
      { name: 'slots', entry: '/servers/meridien/whitelist', empty: ['slots'] },
      { name: 'settings', entry: '/settings' },
      {
        name: 'notification-dialog',
        entry: '/servers',
        open: async (words) => {
          await page.getByRole('button', { name: /^Notifications/ }).first().click();
          await page.getByRole('button', { name: words.notificationSettings }).click();
        },
      },
      { name: 'rules-dialog', entry: '/servers', open: async (words) => page.getByRole('button', { name: words.readRules }).first().click() },
    ],
  },
  {
    userId: 'usr-hugo',
    failing: [/^\/customs\/applications$/, /^\/customs\/interviews$/, /^\/customs\/slot-rules$/],
    screens: [
      { name: 'applications', entry: '/customs/applications', empty: ['applications'] },
      { name: 'interviews', entry: '/customs/interviews', empty: ['interviews', 'availability'], errors: 2 },
    ],
  },
];

const sizes = [
  { width: 1500, height: 900 },
  { width: 1024, height: 640 },
];
const skins = [
  ['themed', 'origin'],
  ['default', 'horizon'],
];

/** Registers the tests of one language. */
export function failedReadsSuite(language) {
  before(async () => {
    browser = await openBrowser();
  });
  after(() => browser?.close());
  afterEach(() => page?.close());
  for (const size of sizes) {
    for (const [skin, activeServerSlug] of skins) {
      test(`failed reads show the error and a retry (${language}, ${size.width}×${size.height}, ${skin} skin)`, async () => {
        const words = texts[language];
        await resetService();
        for (const session of sessions) {
          await openAs({ userId: session.userId, language, activeServerSlug, size, failing: session.failing });
          for (const screen of session.screens) {
            if (screen.themedOnly && skin !== 'themed') continue;
            const label = `${screen.name} ${language} ${size.width} ${skin}`;
            // A full load, so nothing of the previous screen is still on the page.
            await page.goto('about:blank');
            await page.goto(`${webUrl}/#${screen.entry}`);
            await screen.open?.(words);
            const messages = page.getByText(serviceMessage);
            await messages.first().waitFor({ timeout: 15000 });
            const errors = screen.errors ?? 1;
            await page.waitForFunction(([text, count]) => document.body.innerText.split(text).length - 1 === count, [serviceMessage, errors]);
            for (let index = 0; index < errors; index += 1) {
              const state = page.locator('div.border-dashed', { has: page.getByText(serviceMessage) }).nth(index);
              const retry = state.getByRole('button', { name: words.retry });
              await retry.scrollIntoViewIfNeeded();
              assert.ok(await retry.isVisible(), `${label}: retry ${index}`);
            }
            for (const key of screen.empty ?? []) {
              assert.equal(await page.getByText(words.empty[key]).count(), 0, `${label}: ${key}`);
            }
            await messages.first().scrollIntoViewIfNeeded();
            await page.screenshot({ path: `${artifacts}failed-reads-${screen.name}-${language}-${size.width}-${skin}.png` });
          }
          await page.close();
          page = undefined;
        }
      });
    }
  }
}
