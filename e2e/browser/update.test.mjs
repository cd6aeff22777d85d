// The launcher's self-update screens in the web build, against the stand-in
// service, with a stand-in for the desktop shell's bridge injected before the
// page loads: the feed offers 0.6.3, and the test drives the download.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { browserArtifacts as artifacts, freshPagePerTest } from '../support/browserPage.mjs';
import { waitFor } from '../support/processes.mjs';
import { control, webUrl } from '../support/service.mjs';

let page;
freshPagePerTest((fresh) => (page = fresh));

const sizes = [
  [1500, 900],
  [1024, 640],
];

const texts = {
  fr: {
    promptTitle: 'Mise à jour disponible',
    later: 'Plus tard',
    pill: 'Mise à jour 0.6.3 disponible',
    installNow: 'Installer maintenant',
    downloading: 'Mise à jour du launcher…',
    failedTitle: 'La mise à jour a échoué',
    retry: 'Réessayer',
    cancel: 'Annuler',
    installing: 'Installation…',
    restartHint: 'Le launcher va redémarrer.',
  },
  en: {
    promptTitle: 'Update available',
    later: 'Later',
    pill: 'Update 0.6.3 available',
    installNow: 'Install now',
    downloading: 'Updating the launcher…',
    failedTitle: 'Update failed',
    retry: 'Retry',
    cancel: 'Cancel',
    installing: 'Installing…',
    restartHint: 'The launcher will restart.',
  },
};

/**
 * Runs in the page before its scripts: a bridge whose vault holds the session,
 * whose feed offers 0.6.3, and whose downloads wait for `window.__updateShell`.
 */
function installShellStandIn(refreshToken) {
  if (window.__KESTROVA_BRIDGE__) return;
  let stored = refreshToken;
  const callbacks = new Map();
  let nextCallback = 1;
  const download = { channel: 0, index: 0, resolve: () => {}, reject: () => {} };
  const calls = [];
  const answers = {
    'app:version': () => '0.6.2',
    auth_get_refresh_token: () => stored,
    auth_set_refresh_token: ({ token }) => void (stored = token),
    auth_clear_refresh_token: () => void (stored = null),
    'event:listen': ({ handler }) => handler,
    'updater:check': () => ({
      rid: 1,
      currentVersion: '0.6.2',
      version: '0.6.3',
      date: '2026-12-14T09:00:00Z',
      body: '- Nouveau panneau des amis\n- Téléchargement des ressources plus rapide\n- Corrections de la connexion Discord',
      rawJson: {},
    }),
    'updater:download-and-install': ({ onEvent }) =>
      new Promise((resolve, reject) => Object.assign(download, { channel: onEvent.id, index: 0, resolve, reject })),
  };
  window.__KESTROVA_BRIDGE__ = {
    windowLabel: 'main',
    invoke: async (command, args = {}) => {
      calls.push(command);
      return answers[command]?.(args) ?? null;
    },
    transformCallback: (callback) => {
      callbacks.set(nextCallback, callback);
      return nextCallback++;
    },
    unregisterCallback: (id) => void callbacks.delete(id),
  };
  window.__updateShell = {
    calls,
    send: (message) => callbacks.get(download.channel)?.({ index: download.index++, message }),
    fail: (text) => download.reject(text),
    finish: () => download.resolve(null),
  };
}

async function openDesktop(userId, activeServerSlug, language) {
  const { refreshToken } = await control('POST', '/sessions', { userId });
  await page.addInitScript(installShellStandIn, refreshToken);
  await page.addInitScript(
    ([slug, lang]) => {
      if (sessionStorage.getItem('kestrova.test.started') !== null) return;
      sessionStorage.setItem('kestrova.test.started', '1');
      localStorage.setItem('kestrova-ui', JSON.stringify({ state: { activeServerSlug: slug }, version: 0 }));
      localStorage.setItem('kestrova-settings', JSON.stringify({ state: { language: lang }, version: 0 }));
    },
    [activeServerSlug, language],
  );
  await page.setViewportSize({ width: 1500, height: 900 });
  await page.goto(`${webUrl}/#/`);
}

/** Screenshots of what is on screen at both window sizes. */
async function capture(name) {
  for (const [width, height] of sizes) {
    await page.setViewportSize({ width, height });
    await page.waitForTimeout(350);
    await page.screenshot({ path: `${artifacts}update-${name}-${width}x${height}.png` });
  }
  await page.setViewportSize({ width: 1500, height: 900 });
}

const shell = (call, ...args) => page.evaluate(([name, values]) => window.__updateShell[name](...values), [call, args]);

for (const [skin, slug] of [
  ['default', 'horizon'],
  ['themed', 'origin'],
]) {
  for (const language of ['fr', 'en']) {
    test(`the update flow, ${language}, ${skin} skin`, async () => {
      const t = texts[language];
      const tag = `${language}-${skin}`;
      await openDesktop('usr-lina', slug, language);

      const prompt = page.getByRole('dialog', { name: t.promptTitle });
      await prompt.waitFor({ timeout: 15000 });
      await prompt.getByText('Corrections de la connexion Discord').waitFor();
      await capture(`prompt-${tag}`);

      await prompt.getByRole('button', { name: t.later }).click();
      const pill = page.getByRole('status').filter({ hasText: t.pill });
      await pill.waitFor();
      await capture(`pill-${tag}`);

      await pill.getByRole('button', { name: t.installNow }).click();
      const overlay = page.getByRole('alertdialog');
      await overlay.getByRole('heading', { name: t.downloading }).waitFor();
      await shell('send', { event: 'Started', data: {} });
      await shell('send', { event: 'Progress', data: { chunkLength: 1_000_000 } });
      await overlay.getByText('…', { exact: true }).waitFor();
      assert.equal(await overlay.getAttribute('data-kestrova-drag-region'), '');
      await capture(`downloading-unknown-size-${tag}`);

      await shell('fail', 'signature: la signature du fichier ne correspond pas à la clé publique');
      await overlay.getByRole('heading', { name: t.failedTitle }).waitFor();
      await capture(`error-${tag}`);

      await overlay.getByRole('button', { name: t.retry }).click();
      await overlay.getByRole('heading', { name: t.downloading }).waitFor();
      await shell('send', { event: 'Started', data: { contentLength: 48_000_000 } });
      await shell('send', { event: 'Progress', data: { chunkLength: 20_160_000 } });
      await overlay.getByText('42 %', { exact: true }).waitFor();
      assert.ok(await overlay.getByRole('button', { name: t.cancel }).isEnabled());
      await capture(`downloading-${tag}`);

      await shell('send', { event: 'Finished' });
      await overlay.getByRole('heading', { name: t.installing }).waitFor();
      await overlay.getByText(t.restartHint).waitFor();
      assert.equal(await overlay.getByRole('button', { name: t.cancel }).isVisible(), false, 'nothing to cancel while installing');
      await capture(`installing-${tag}`);

      const calls = () => page.evaluate(() => window.__updateShell.calls);
      assert.ok(!(await calls()).includes('process:restart'), 'nothing restarted before the install returned');
      await shell('finish');
      await waitFor(async () => (await calls()).includes('process:restart'), { timeoutMs: 5000, what: 'the restart' });
    });
  }
}

test('a postponed update stays readable above the outage notice', async () => {
  const t = texts.fr;
  await openDesktop('usr-lina', 'horizon', 'fr');
  await page.getByRole('dialog', { name: t.promptTitle }).getByRole('button', { name: t.later }).click();
  const pill = page.getByRole('status').filter({ hasText: t.pill });
  await pill.waitFor();

  await page.evaluate(() => (location.hash = '#/servers'));
  await page.getByRole('article').first().waitFor();
  await page.context().setOffline(true);
  await page.getByRole('link', { name: 'Atlas' }).click(); // a read the cache cannot answer
  const notice = page.getByRole('status').filter({ hasText: 'Serveur Kestrova injoignable' });
  await notice.waitFor({ timeout: 15000 });
  await page.waitForTimeout(400); // both have finished moving
  const [capsule, banner] = [await pill.boundingBox(), await notice.boundingBox()];
  assert.ok(capsule.y + capsule.height <= banner.y, `the capsule (${JSON.stringify(capsule)}) overlaps the notice (${JSON.stringify(banner)})`);
  await capture('pill-outage-fr-default');

  await page.context().setOffline(false);
  await notice.getByRole('button', { name: t.retry }).click();
  await notice.waitFor({ state: 'detached', timeout: 15000 });
  await pill.waitFor();
});
