// What every browser suite shares: one Chromium for the file, and for each
// test a freshly reset service and a new page, handed to `usePage`.
import { mkdirSync } from 'node:fs';
import { after, afterEach, before, beforeEach } from 'node:test';
import { fileURLToPath } from 'node:url';
import { openBrowser } from './chromium.mjs';
import { resetService } from './service.mjs';

/** Where the suites leave their screenshots (kept out of version control). */
export const browserArtifacts = fileURLToPath(new URL('../artifacts/', import.meta.url));
mkdirSync(browserArtifacts, { recursive: true });

export function freshPagePerTest(usePage) {
  let browser;
  let page;
  before(async () => {
    browser = await openBrowser();
  });
  after(async () => {
    await browser?.close();
  });
  beforeEach(async () => {
    await resetService();
    page = await browser.context.newPage();
    usePage(page);
  });
  afterEach(async () => {
    await page.close();
  });
}
