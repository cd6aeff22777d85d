#!/usr/bin/env node
// Stands in for the system browser in the launcher suite: registered as the
// http/https handler of a throwaway HOME, it opens the stand-in sign-in page,
// chooses the account named in $HOME/fake-browser-account, and hands the
// kestrova:// address it is sent back to over to the system, as a browser would.
import { spawnSync } from 'node:child_process';
import { appendFileSync, existsSync, readFileSync } from 'node:fs';
import { join } from 'node:path';

const home = process.env.HOME;
const log = (line) => appendFileSync(join(home, 'fake-browser.log'), `${line}\n`);
const url = process.argv[2];
log(`open ${url}`);

try {
  const accountFile = join(home, 'fake-browser-account');
  const account = existsSync(accountFile) ? readFileSync(accountFile, 'utf8').trim() : 'usr-lina';
  const page = await fetch(url);
  const html = await page.text();
  const request = /name="request" value="([^"]+)"/.exec(html)?.[1];
  const action = /<form[^>]*action="([^"]+)"[^>]*id="login-form"/.exec(html)?.[1];
  if (!request || !action) throw new Error(`no sign-in form at ${url} (${page.status})`);
  const answer = await fetch(new URL(action, url), {
    method: 'POST',
    body: new URLSearchParams({ request, account }),
    redirect: 'manual',
  });
  const location = answer.headers.get('location');
  if (answer.status !== 303 || !location) throw new Error(`unexpected answer ${answer.status}`);
  log(`callback ${location}`);
  const opened = spawnSync('gio', ['open', location], { encoding: 'utf8' });
  if (opened.status !== 0) throw new Error(`gio open failed: ${opened.stderr}`);
} catch (error) {
  log(`error ${error.message}`);
  process.exitCode = 1;
}
