// A throwaway HOME for the real launcher: a fake browser registered for http
// and https, and an unlocked keyring for the vault, both inside the current
// session bus (the suite runs under dbus-run-session).
import { spawn, spawnSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { waitFor } from './processes.mjs';

const fakeBrowser = fileURLToPath(new URL('./fakeBrowser.mjs', import.meta.url));

function run(command, args, env) {
  const result = spawnSync(command, args, { env, encoding: 'utf8' });
  if (result.status !== 0) throw new Error(`${command} ${args.join(' ')}: ${result.stderr}`);
  return result.stdout;
}

export async function createDesktopHome() {
  const home = mkdtempSync(join(tmpdir(), 'kestrova-home-'));
  const env = { ...process.env, HOME: home };
  for (const key of ['XDG_DATA_HOME', 'XDG_CONFIG_HOME', 'XDG_CACHE_HOME', 'BROWSER']) delete env[key];

  const applications = join(home, '.local/share/applications');
  mkdirSync(applications, { recursive: true });
  mkdirSync(join(home, '.config'), { recursive: true });
  writeFileSync(
    join(applications, 'fake-browser.desktop'),
    [
      '[Desktop Entry]',
      'Type=Application',
      'Name=Fake browser',
      `Exec=${process.execPath} ${fakeBrowser} %u`,
      'NoDisplay=true',
      'MimeType=x-scheme-handler/http;x-scheme-handler/https;',
      '',
    ].join('\n'),
  );
  for (const type of ['x-scheme-handler/http', 'x-scheme-handler/https']) run('gio', ['mime', type, 'fake-browser.desktop'], env);

  // The keyring reads its unlock password from stdin: one (empty) line creates the login keyring.
  const keyring = spawn('gnome-keyring-daemon', ['--foreground', '--unlock', '--components=secrets'], {
    env,
    stdio: ['pipe', 'ignore', 'ignore'],
  });
  keyring.stdin.end('\n');
  const keyringExited = new Promise((resolve) => keyring.on('exit', resolve));
  await waitFor(
    () => spawnSync('gdbus', ['call', '--session', '--dest', 'org.freedesktop.DBus', '--object-path', '/org/freedesktop/DBus',
      '--method', 'org.freedesktop.DBus.NameHasOwner', 'org.freedesktop.secrets'], { env, encoding: 'utf8' }).stdout.includes('true'),
    { what: 'the keyring on the session bus' },
  );

  return {
    home,
    env,
    /** The refresh token as the vault holds it, or null. */
    storedRefreshToken() {
      const out = spawnSync('secret-tool', ['lookup', 'user', 'refresh-token'], { env, encoding: 'utf8' });
      return out.status === 0 && out.stdout !== '' ? out.stdout : null;
    },
    chooseAccount(userId) {
      writeFileSync(join(home, 'fake-browser-account'), userId);
    },
    async dispose() {
      if (keyring.exitCode === null && keyring.signalCode === null) keyring.kill('SIGTERM');
      await keyringExited;
      rmSync(home, { recursive: true, force: true });
    },
  };
}

function busCall(env, method, ...args) {
  return spawnSync(
    'gdbus',
    ['call', '--session', '--dest', 'org.freedesktop.DBus', '--object-path', '/org/freedesktop/DBus', '--method', `org.freedesktop.DBus.${method}`, ...args],
    { env, encoding: 'utf8' },
  );
}

/**
 * Waits until no launcher holds the single-instance name, so the next start is
 * a new primary instead of a forward to a closing one. A launcher of this suite
 * that lingers is ended by its process id.
 */
export async function waitForLauncherGone(env, busName = 'com.kestrova.launcher') {
  const owned = () => busCall(env, 'NameHasOwner', busName).stdout.includes('true');
  try {
    await waitFor(() => !owned(), { timeoutMs: 10000, what: 'the launcher to quit' });
  } catch {
    const pid = Number(/uint32 (\d+)/.exec(busCall(env, 'GetConnectionUnixProcessID', busName).stdout)?.[1]);
    if (pid > 0) process.kill(pid, 'SIGTERM');
    await waitFor(() => !owned(), { timeoutMs: 10000, what: 'the launcher to end' });
  }
}
