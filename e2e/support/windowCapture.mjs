// The launcher's window as the X server sees it: a picture of it (the web
// view's own screenshot command does not answer under Xvfb) and its state.
import { spawnSync } from 'node:child_process';

function visibleLauncherWindowId(env) {
  const found = spawnSync('xdotool', ['search', '--onlyvisible', '--name', '^Kestrova Launcher$'], { env, encoding: 'utf8' });
  return found.stdout.split('\n').find(Boolean);
}

export function captureLauncherWindow(env, path) {
  const windowId = visibleLauncherWindowId(env);
  if (!windowId) throw new Error('no visible launcher window');
  const captured = spawnSync('import', ['-window', windowId, path], { env, encoding: 'utf8' });
  if (captured.status !== 0) throw new Error(`import failed: ${captured.stderr}`);
}

/**
 * "Normal", "Iconic" or "Withdrawn" as the window manager set it on the
 * launcher's top-level window; null when no window of that name is managed.
 */
export function launcherWindowState(env) {
  return managedLauncherWindow(env)?.state ?? null;
}

// GTK also creates unmanaged helper windows with the same name: the window
// manager marks only the real top level with WM_STATE.
function managedLauncherWindow(env) {
  const found = spawnSync('xdotool', ['search', '--name', '^Kestrova Launcher$'], { env, encoding: 'utf8' }).stdout;
  for (const windowId of found.split('\n').filter(Boolean)) {
    const out = spawnSync('xprop', ['-id', windowId, 'WM_STATE'], { env, encoding: 'utf8' }).stdout;
    const state = /window state: (\w+)/.exec(out)?.[1];
    if (state) return { windowId, state };
  }
  return null;
}

/** Brings the launcher's window back to the front through the window manager. */
export function activateLauncherWindow(env) {
  const managed = managedLauncherWindow(env);
  if (!managed) throw new Error('no managed launcher window');
  spawnSync('xdotool', ['windowactivate', '--sync', managed.windowId], { env, encoding: 'utf8', timeout: 10000 });
}
