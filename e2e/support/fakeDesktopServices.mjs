// The fake notification server (a native test program) on the desktop's session
// bus: it prints every call it receives as a JSON line and invokes actions on request.
import { spawn } from 'node:child_process';
import { existsSync } from 'node:fs';
import { join } from 'node:path';
import { createInterface } from 'node:readline';
import { setTimeout as sleep } from 'node:timers/promises';

export const fakeServicesBinary = join(process.env.KESTROVA_BUILD_DIR ?? '../build/dev', 'tests/native/desktop/fake_desktop_services');

export async function startFakeDesktopServices(env) {
  if (!existsSync(fakeServicesBinary)) throw new Error(`fake desktop services not built: ${fakeServicesBinary}`);
  const child = spawn(fakeServicesBinary, [], { env, stdio: ['pipe', 'pipe', 'inherit'] });
  const received = [];
  let ready;
  const isReady = new Promise((resolve) => (ready = resolve));
  createInterface({ input: child.stdout }).on('line', (line) => {
    const value = JSON.parse(line);
    if (value === 'ready') ready();
    else received.push(value);
  });
  const started = await Promise.race([isReady.then(() => true), sleep(10000).then(() => false)]);
  if (!started) {
    child.kill();
    throw new Error('the fake notification server did not start');
  }
  return {
    /** Every call received so far, oldest first. */
    received,
    /** Clicks an action of a shown notification, as the desktop would. */
    invoke: (id, action) => child.stdin.write(`invoke ${id} ${action}\n`),
    stop: () => child.kill(),
  };
}
