// A window manager on the test display, for what only a window manager does:
// minimising a window (without one, an iconify request goes unanswered).
import { spawnSync } from 'node:child_process';
import { setTimeout as sleep } from 'node:timers/promises';
import { startProcess, stopProcess, waitFor } from './processes.mjs';

const managing = (env) =>
  /_NET_SUPPORTING_WM_CHECK\(WINDOW\)/.test(spawnSync('xprop', ['-root', '_NET_SUPPORTING_WM_CHECK'], { env, encoding: 'utf8' }).stdout);

export async function startWindowManager(env) {
  // Seen once under xvfb-run: openbox could not open the fresh display. One
  // more try before giving up.
  for (let attempt = 1; ; attempt += 1) {
    const manager = startProcess('openbox', ['--sm-disable'], { env });
    const ended = await waitFor(() => (manager.exitCode !== null ? 'ended' : managing(env) ? 'managing' : false), {
      what: 'the window manager',
    });
    if (ended === 'managing') return { stop: () => stopProcess(manager) };
    if (attempt === 2) throw new Error(`openbox ended:\n${manager.output}`);
    await sleep(1000);
  }
}
