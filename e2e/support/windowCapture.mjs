// A picture of the launcher's window taken from the X server (the web view's
// own screenshot command does not answer under Xvfb).
import { spawnSync } from 'node:child_process';

export function captureLauncherWindow(env, path) {
  const found = spawnSync('xdotool', ['search', '--onlyvisible', '--name', '^Kestrova Launcher$'], { env, encoding: 'utf8' });
  const windowId = found.stdout.split('\n').find(Boolean);
  if (!windowId) throw new Error('no visible launcher window');
  const captured = spawnSync('import', ['-window', windowId, path], { env, encoding: 'utf8' });
  if (captured.status !== 0) throw new Error(`import failed: ${captured.stderr}`);
}
