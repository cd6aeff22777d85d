// Runs the end-to-end suites one file at a time (they share port 3000):
// builds and serves the web interface, starts the stand-in service, then the
// browser suite and the real-launcher suite (or only the files named on the command line).
import { readdirSync } from 'node:fs';
import { resolve } from 'node:path';
import { run } from 'node:test';
import { spec } from 'node:test/reporters';
import { fileURLToPath } from 'node:url';
import { startService } from './support/service.mjs';
import { buildAndServeWeb } from './support/webBuild.mjs';

const here = fileURLToPath(new URL('.', import.meta.url));
process.env.KESTROVA_BUILD_DIR = resolve(process.env.KESTROVA_BUILD_DIR ?? '../build/dev');

// `node run.mjs browser/x.test.mjs …` runs only the files named.
const named = process.argv.slice(2).map((file) => resolve(file));
const suites = named.length > 0
  ? named
  : ['browser', 'servers', 'launcher'].flatMap((dir) =>
      readdirSync(resolve(here, dir))
        .filter((name) => name.endsWith('.test.mjs'))
        .sort()
        .map((name) => resolve(here, dir, name)),
    );

let passed = 0;
let failed = 0;
let service;
let web;
try {
  web = await buildAndServeWeb();
  service = await startService();
  const stream = run({ files: suites, concurrency: 1, timeout: 300_000 });
  // Count tests, not the files and suites around them.
  stream.on('test:pass', (event) => {
    if (event.details?.type !== 'suite' && !suites.includes(event.name)) passed += 1;
  });
  stream.on('test:fail', (event) => {
    if (event.details?.type !== 'suite' && !suites.includes(event.name)) failed += 1;
  });
  await new Promise((resolveDone, reject) => {
    const reporter = stream.compose(spec);
    reporter.pipe(process.stdout, { end: false });
    reporter.on('end', resolveDone);
    reporter.on('error', reject);
  });
} catch (error) {
  console.error(error);
  failed += 1;
} finally {
  await service?.stop();
  await web?.stop();
}
console.log(`${passed} passed, ${failed} failed`);
process.exitCode = failed === 0 && passed > 0 ? 0 : 1;
