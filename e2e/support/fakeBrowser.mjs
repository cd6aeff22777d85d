#!/usr/bin/env node
// Stands in for the system browser in the launcher suite: registered as the
// http/https handler of a throwaway HOME, it opens the stand-in sign-in page and
// chooses the account named in $HOME/fake-browser-account, or the stand-in payment
// page and submits the outcome named in $HOME/fake-browser-payment (pay by default),
// then hands the kestrova:// address it is sent back to over to the system, as a browser would.
import { spawnSync } from 'node:child_process';
import { appendFileSync, existsSync, readFileSync } from 'node:fs';
import { join } from 'node:path';

const home = process.env.HOME;
const log = (line) => appendFileSync(join(home, 'fake-browser.log'), `${line}\n`);
const url = process.argv[2];
log(`open ${url}`);

/** Reads a choice the suite left in the throwaway HOME. */
const choice = (name, fallback) => {
  const file = join(home, name);
  return existsSync(file) ? readFileSync(file, 'utf8').trim() : fallback;
};

/** Submits the page's form with these fields; answers where the service sends the browser. */
async function submit(formId, fields) {
  const page = await fetch(url);
  const html = await page.text();
  const action = new RegExp(`<form[^>]*action="([^"]+)"[^>]*id="${formId}"`).exec(html)?.[1];
  const hidden = Object.fromEntries([...html.matchAll(/<input type="hidden" name="([^"]+)" value="([^"]+)"/g)].map((m) => [m[1], m[2]]));
  if (!action) throw new Error(`no form ${formId} at ${url} (${page.status})`);
  const answer = await fetch(new URL(action, url), { method: 'POST', body: new URLSearchParams({ ...hidden, ...fields }), redirect: 'manual' });
  const location = answer.headers.get('location');
  if (answer.status !== 303 || !location) throw new Error(`unexpected answer ${answer.status}`);
  return location;
}

try {
  const payment = new URL(url).pathname.startsWith('/shop/pay/');
  const location = payment
    ? await submit('payment-form', { outcome: choice('fake-browser-payment', 'pay') })
    : await submit('login-form', { account: choice('fake-browser-account', 'usr-lina') });
  log(`callback ${location}`);
  const opened = spawnSync('gio', ['open', location], { encoding: 'utf8' });
  if (opened.status !== 0) throw new Error(`gio open failed: ${opened.stderr}`);
} catch (error) {
  log(`error ${error.message}`);
  process.exitCode = 1;
}
