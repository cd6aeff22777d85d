// The web build in Chromium against the stand-in service: the server
// directory, a rulebook accepted from the play button, a rulebook republished
// while the player reads it, and Play handing the Steam URL over.
//
// Standalone: starts the stand-in service and a preview of the web build on
// the ports below, signs a player in through the service's test control and
// lends the page its access token at the network boundary.
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { mkdtempSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { after, before, beforeEach, test } from 'node:test';
import { setTimeout as sleep } from 'node:timers/promises';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';
import { waitFor } from '../support/processes.mjs';
import { controlHeaders, controlTokenIn, useControlToken } from '../support/service.mjs';

const root = resolve(fileURLToPath(new URL('../..', import.meta.url)));
const servicePort = Number(process.env.KESTROVA_E2E_SERVICE_PORT ?? 3000);
// The stand-in only answers cross-origin calls from the Vite ports it knows.
const webPort = Number(process.env.KESTROVA_E2E_WEB_PORT ?? 4173);
const serviceUrl = `http://localhost:${servicePort}`;
const webUrl = `http://localhost:${webPort}`;

const children = [];

function start(command, args, options) {
  const child = spawn(command, args, { ...options, stdio: ['ignore', 'pipe', 'pipe'], detached: true });
  let output = '';
  child.stdout.on('data', (chunk) => (output += chunk));
  child.stderr.on('data', (chunk) => (output += chunk));
  children.push(child);
  return { child, output: () => output };
}

async function waitForUrl(url, process, timeoutMs = 60_000) {
  const deadline = Date.now() + timeoutMs;
  while (Date.now() < deadline) {
    try {
      if ((await fetch(url)).ok) return;
    } catch {
      // not listening yet
    }
    if (process.child.exitCode !== null) throw new Error(`exited early:\n${process.output()}`);
    await sleep(250);
  }
  throw new Error(`${url} did not answer:\n${process.output()}`);
}

async function run(command, args, options) {
  const job = start(command, args, options);
  const code = await new Promise((done) => job.child.on('exit', done));
  if (code !== 0) throw new Error(`${command} ${args.join(' ')} failed:\n${job.output()}`);
}

async function control(path, body) {
  const response = await fetch(`${serviceUrl}/__test${path}`, {
    method: 'POST',
    headers: { ...controlHeaders(), 'content-type': 'application/json' },
    body: JSON.stringify(body ?? {}),
  });
  if (!response.ok) assert.fail(`${path}: ${response.status} ${await response.text()}`);
  return response.status === 204 ? null : response.json();
}

let browser;
let page;

async function answers(url) {
  try {
    return (await fetch(url)).ok;
  } catch {
    return false;
  }
}

before(async () => {
  // A runner that already started the service and the web build is reused.
  if (!(await answers(`${serviceUrl}/health`))) {
    const service = start('npx', ['tsx', 'src/main.ts', '--test-control', '--port', String(servicePort)], { cwd: join(root, 'devservice') });
    await waitForUrl(`${serviceUrl}/health`, service);
    // The control token comes on the line after the address, once listening.
    useControlToken(await waitFor(() => controlTokenIn(service.output()), { timeoutMs: 5000, what: 'the test-control token' }));
  }
  if (!(await answers(webUrl))) {
    await run('npx', ['vite', 'build', '--logLevel', 'warn'], { cwd: join(root, 'ui'), env: { ...process.env, VITE_API_BASE_URL: serviceUrl } });
    const web = start('npx', ['vite', 'preview', '--port', String(webPort), '--strictPort'], { cwd: join(root, 'ui') });
    await waitForUrl(webUrl, web);
  }
  browser = await chromium.launchPersistentContext(mkdtempSync(join(tmpdir(), 'kestrova-e2e-')), {
    executablePath: '/usr/bin/chromium',
    headless: true,
    viewport: { width: 1500, height: 900 },
    args: ['--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking', '--disable-component-update', '--disable-sync'],
  });
});

after(async () => {
  await browser?.close();
  for (const child of children) {
    try {
      process.kill(-child.pid, 'SIGTERM');
    } catch {
      // already gone
    }
  }
});

beforeEach(async () => {
  await control('/reset');
  const grant = await control('/sessions', { userId: 'usr-lina' });
  await page?.close();
  page = await browser.newPage();
  // The player is already signed in: the end-to-end web build keeps its refresh
  // token in session storage, and the page renews it when it starts.
  await page.addInitScript((refreshToken) => {
    if (!sessionStorage.getItem('kestrova.dev.refresh-token')) {
      sessionStorage.setItem('kestrova.dev.refresh-token', refreshToken);
    }
  }, grant.refreshToken);
  // Record what a plain browser would open in a new tab (the Steam URL).
  await page.addInitScript(() => {
    window.__opened = [];
    window.open = (url) => {
      window.__opened.push(String(url));
      return null;
    };
  });
});

const card = (name) => page.getByRole('article').filter({ has: page.getByRole('heading', { name, exact: true }) });

test('lists the servers with each player state and shows a server sheet', async () => {
  await page.goto(`${webUrl}/#/servers`);
  await card('Horizon').getByText('Nouveau règlement à accepter').waitFor();
  assert.ok(await card('Vertige').getByText('En maintenance').isVisible());
  assert.equal(await card('Nova Legacy').getByRole('button', { name: 'Passer la whitelist' }).count(), 1);
  assert.equal(await card('Relique').getByText(/joueurs$/).count(), 0);

  await page.goto(`${webUrl}/#/servers/cendres`);
  await page.getByText(/^Nouvelle tentative possible à partir du \d\d\/\d\d$/).waitFor();
  assert.ok(await page.getByRole('link', { name: 'Ma candidature ›' }).isVisible());

  await page.goto(`${webUrl}/#/servers/prototype`);
  await page.getByText("Ce serveur n'existe pas ou n'est plus disponible.").waitFor();
});

test('accepting the rulebook from the play button makes the server ready', async () => {
  await page.goto(`${webUrl}/#/servers`);
  await card('Horizon').getByRole('button', { name: 'Lire le règlement' }).click();
  const dialog = page.getByRole('dialog');
  await dialog.getByText(/^Version 2 · publiée le/).waitFor();
  await dialog.getByRole('button', { name: "J'ai lu et j'accepte" }).click();
  await dialog.waitFor({ state: 'detached' });
  await card('Horizon').getByText('Prêt à jouer').waitFor();
  assert.ok(await card('Horizon').getByRole('button', { name: 'Jouer' }).isVisible());
});

test('a rulebook republished while it is read is shown again before acceptance', async () => {
  await page.goto(`${webUrl}/#/rules/rb-horizon`);
  await page.getByText(/^Version 2 · publiée le/).waitFor();
  await control('/rules/rb-horizon/publish', { changelog: 'Article 12 réécrit.', notify: false });
  await page.getByRole('button', { name: "J'ai lu et j'accepte" }).click();
  await page.getByText("Une nouvelle version vient d'être publiée : relis-la avant de l'accepter.").waitFor();
  await page.getByText(/^Version 3 · publiée le/).waitFor();
  assert.ok(await page.getByText('Article 12 réécrit.').isVisible());
  await page.getByRole('button', { name: "J'ai lu et j'accepte" }).click();
  await page.getByText(/^Accepté le \d\d\/\d\d$/).waitFor();
});

test('Play on a ready server hands the Steam URL over and says so', async () => {
  await page.goto(`${webUrl}/#/servers`);
  await card('Origin RP').getByRole('button', { name: 'Jouer' }).click();
  await page.getByText(/^Lancement de /).waitFor();
  const opened = await page.evaluate(() => window.__opened);
  assert.equal(opened.length, 1);
  assert.match(opened[0], /^steam:\/\//);
});
