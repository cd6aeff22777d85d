// Renders the themed skin's drawings (ui/content/art/source/*.svg) to the WEBP
// pictures the interface ships: Chromium draws the SVG at its own size, then
// ImageMagick adds a fine grain and encodes it. Run after changing a drawing:
//   node scripts/render-art.mjs   (needs e2e's packages and Debian's chromium)
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { basename, join } from 'node:path';
import { fileURLToPath } from 'node:url';

const root = fileURLToPath(new URL('..', import.meta.url));
const { chromium } = createRequire(join(root, 'e2e', 'package.json'))('playwright-core');
const sourceDir = join(root, 'ui', 'content', 'art', 'source');
const outDir = join(root, 'ui', 'content', 'art');
const imagemagick = '/usr/bin/convert';

const work = mkdtempSync(join(tmpdir(), 'kestrova-art-'));
const browser = await chromium.launch({ executablePath: '/usr/bin/chromium', args: ['--no-sandbox'] });
try {
  for (const file of readdirSync(sourceDir).filter((name) => name.endsWith('.svg'))) {
    const svg = readFileSync(join(sourceDir, file), 'utf8');
    const width = Number(/width="(\d+)"/.exec(svg)[1]);
    const height = Number(/height="(\d+)"/.exec(svg)[1]);
    const page = await browser.newPage({ viewport: { width, height } });
    await page.setContent(`<html><body style="margin:0;background:transparent">${svg}</body></html>`);
    const png = join(work, `${basename(file, '.svg')}.png`);
    writeFileSync(png, await page.screenshot({ omitBackground: true }));
    await page.close();
    const webp = join(outDir, `${basename(file, '.svg')}.webp`);
    execFileSync(imagemagick, [png, '-attenuate', '0.25', '+noise', 'Gaussian', '-quality', '62', '-define', 'webp:method=6', webp]);
    console.log(`${basename(webp)}: ${readFileSync(webp).length} bytes`);
  }
} finally {
  await browser.close();
  rmSync(work, { recursive: true, force: true });
}
