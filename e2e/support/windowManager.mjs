// A window manager on the test display, for what only a window manager does:
// minimising a window (without one, an iconify request goes unanswered).
import { spawnSync } from 'node:child_process';
import { startProcess, stopProcess, waitFor } from './processes.mjs';

export async function startWindowManager(env) {
  const manager = startProcess('openbox', ['--sm-disable'], { env });
  await waitFor(
    () => {
      if (manager.exitCode !== null) throw new Error(`openbox ended:\n${manager.output}`);
      return /_NET_SUPPORTING_WM_CHECK\(WINDOW\)/.test(spawnSync('xprop', ['-root', '_NET_SUPPORTING_WM_CHECK'], { env, encoding: 'utf8' }).stdout);
    },
    { what: 'the window manager' },
  );
  return { stop: () => stopProcess(manager) };
}
