// A web build of the interface served by `vite preview` on the origin the
// stand-in service allows. The build keeps its refresh token in the tab's
// session storage (a development-only setting), so a sign-in can complete
// outside the launcher.
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { runToEnd, startProcess, stopProcess, waitForHttp } from './processes.mjs';
import { serviceUrl, webUrl } from './service.mjs';

const uiDir = fileURLToPath(new URL('../../ui/', import.meta.url));

export async function buildAndServeWeb() {
  const root = mkdtempSync(join(tmpdir(), 'kestrova-web-'));
  const env = {
    ...process.env,
    KESTROVA_UI_ENV_DIR: root,
    KESTROVA_UI_OUT_DIR: join(root, 'dist'),
  };
  writeFileSync(join(root, '.env'), `VITE_API_BASE_URL=${serviceUrl}\nVITE_DEV_SESSION_REFRESH_TOKEN=1\n`);
  const vite = `${uiDir}node_modules/.bin/vite`;
  await runToEnd(vite, ['build', '--logLevel', 'warn'], { cwd: uiDir, env });
  const preview = startProcess(vite, ['preview', '--port', '4173', '--strictPort'], { cwd: uiDir, env });
  try {
    await waitForHttp(webUrl, 'vite preview');
  } catch (error) {
    await stopProcess(preview);
    throw new Error(`${error.message}\n${preview.output}`);
  }
  return {
    async stop() {
      await stopProcess(preview);
      rmSync(root, { recursive: true, force: true });
    },
  };
}
