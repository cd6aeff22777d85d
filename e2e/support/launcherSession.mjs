// What the real-launcher suites share: one launch at a time on a throwaway
// HOME, and page scripts for what the suites look for on screen.
import { existsSync, mkdirSync } from 'node:fs';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { createDesktopHome, waitForLauncherGone } from './desktopHome.mjs';
import { startLauncherSession } from './webdriver.mjs';

export { createDesktopHome };

export const launcherBinary = join(process.env.KESTROVA_BUILD_DIR ?? '../build/dev', 'src/kestrova-launcher');

/** Where the suites leave their screenshots (kept out of version control). */
export const artifacts = fileURLToPath(new URL('../artifacts/', import.meta.url));
mkdirSync(artifacts, { recursive: true });

export const screenText = `return document.body ? document.body.innerText : ''`;
export const signedInMarker = `return document.querySelector('[aria-label="Profil et amis"], [aria-label="Menu du compte"]') !== null`;

/** Clicks the first button whose text is exactly `label`; answers whether there was one. */
export const clickButton = (label) =>
  `const b = [...document.querySelectorAll('button')].find((e) => e.textContent.trim() === ${JSON.stringify(label)}); if (b) b.click(); return !!b;`;

/** Runs `run` with a launcher started on `desktop`, and waits until it has quit. */
export async function withLauncher(desktop, run) {
  const session = await startLauncherSession({ binary: launcherBinary, env: desktop.env });
  try {
    return await run(session);
  } finally {
    await session.close();
    // The next launch must be a new primary instance, not a forward to this one.
    await waitForLauncherGone(desktop.env);
  }
}

/**
 * Registers the suite's set-up: a fresh service, a throwaway desktop and a window
 * manager, removed after the suite. The returned object holds them once ready.
 */
export function managedDesktopForSuite({ before, after, resetService, startWindowManager }) {
  const suite = { desktop: null, windowManager: null };
  before(async () => {
    if (!existsSync(launcherBinary)) throw new Error(`launcher not built: ${launcherBinary}`);
    await resetService();
    suite.desktop = await createDesktopHome();
    suite.windowManager = await startWindowManager(suite.desktop.env);
  });
  after(async () => {
    await suite.windowManager?.stop();
    await suite.desktop?.dispose();
  });
  return suite;
}
