// The real launcher executable: single instance and forwarded deep links, the
// hidden start, and a start that fails. Needs Xvfb and a session bus.
import assert from 'node:assert/strict';
import { spawn, spawnSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, readFileSync, writeFileSync, existsSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { createConnection, createServer } from 'node:net';
import { join } from 'node:path';
import { test } from 'node:test';
import { setTimeout as sleep } from 'node:timers/promises';
import { startLauncherSession } from '../../../e2e/support/webdriver.mjs';

const binary = process.env.KESTROVA_LAUNCHER;
assert.ok(binary, 'KESTROVA_LAUNCHER must name the launcher executable');

function freshEnv(extra = {}) {
  const home = mkdtempSync(join(tmpdir(), 'kestrova-home-'));
  const env = { ...process.env, HOME: home, ...extra };
  for (const key of ['XDG_DATA_HOME', 'XDG_CONFIG_HOME', 'XDG_CACHE_HOME']) delete env[key];
  return env;
}

function launch(args, env) {
  const child = spawn(binary, args, { env, stdio: ['ignore', 'ignore', 'pipe'] });
  child.stderrText = '';
  child.stderr.on('data', (d) => (child.stderrText += d));
  child.exited = new Promise((resolve) => child.on('exit', (code, signal) => resolve({ code, signal })));
  return child;
}

async function exitWithin(child, ms) {
  const timer = sleep(ms).then(() => 'timeout');
  const result = await Promise.race([child.exited, timer]);
  assert.notEqual(result, 'timeout', 'the process did not end in time');
  return result;
}

async function stop(child) {
  if (child.exitCode === null && child.signalCode === null) child.kill('SIGTERM');
  await child.exited;
}

function visibleWindows() {
  const out = spawnSync('xdotool', ['search', '--onlyvisible', '--name', '^Kestrova Launcher$'], { encoding: 'utf8' });
  return out.stdout.split('\n').filter(Boolean);
}

async function waitFor(predicate, ms = 15000, what = 'condition') {
  for (let waited = 0; waited < ms; waited += 100) {
    if (await predicate()) return;
    await sleep(100);
  }
  assert.fail(`timed out waiting for ${what}`);
}

function busNameOwned(env) {
  const out = spawnSync(
    'gdbus',
    ['call', '--session', '--dest', 'org.freedesktop.DBus', '--object-path', '/org/freedesktop/DBus',
     '--method', 'org.freedesktop.DBus.NameHasOwner', 'com.kestrova.launcher'],
    { encoding: 'utf8', env },
  );
  return out.stdout.includes('true');
}

const callback = 'kestrova://auth/callback?code=abc123&state=st4te';

test('a second launch forwards a single kestrova URL as a one-element list and exits 0', async () => {
  const env = freshEnv();
  const session = await startLauncherSession({ binary, env });
  try {
    await session.executeAsync(`
      const done = arguments[arguments.length - 1];
      window.__links = [];
      const b = window.__KESTROVA_BRIDGE__;
      const handler = b.transformCallback((e) => window.__links.push(e.payload));
      b.invoke('event:listen', { event: 'deep-link://new-url', handler }).then(() => done(true), done);`);

    const second = launch([callback], env);
    assert.deepEqual(await exitWithin(second, 10000), { code: 0, signal: null });
    await waitFor(async () => (await session.execute('return window.__links.length')) === 1, 10000, 'the deep link');
    assert.deepEqual(await session.execute('return window.__links'), [[callback]]);
    assert.deepEqual(await session.execute(`
      return window.__KESTROVA_BRIDGE__.invoke('deep-link:get-current')`), [callback]);

    // Two URLs, or a URL of another scheme: no deep link, but the window comes back.
    for (const args of [[callback, callback], ['https://kestrova.fr/']]) {
      await session.execute(`return window.__KESTROVA_BRIDGE__.invoke('window:hide')`);
      await waitFor(() => visibleWindows().length === 0, 10000, 'the window to hide');
      const other = launch(args, env);
      assert.deepEqual(await exitWithin(other, 10000), { code: 0, signal: null });
      await waitFor(() => visibleWindows().length === 1, 10000, 'the window to show again');
    }
    assert.equal(await session.execute('return window.__links.length'), 1);
  } finally {
    await session.close();
  }
});

test('--autostart starts hidden; another launch shows the window', async () => {
  const env = freshEnv();
  const first = launch(['kestrova://shop/orders/1', '--autostart'], env);
  let second;
  try {
    await waitFor(() => busNameOwned(env), 15000, 'the running instance');
    await sleep(1500);
    assert.deepEqual(visibleWindows(), []);
    // A hang detector, generous for a loaded machine.
    second = launch([], env);
    assert.deepEqual(await exitWithin(second, 20000), { code: 0, signal: null });
    await waitFor(() => visibleWindows().length === 1, 10000, 'the window to show');
  } finally {
    // A second launch that did not hand over would become the running instance of the next tests.
    if (second) await stop(second);
    await stop(first);
  }
});

for (const flag of ['--AUTOSTART', '--autostart=1']) {
  test(`${flag} is not the autostart flag`, async () => {
    const first = launch([flag], freshEnv());
    try {
      await waitFor(() => visibleWindows().length === 1, 15000, 'a visible window');
    } finally {
      await stop(first);
    }
  });
}

test('a start whose scheme registration cannot be written fails with the French prefix', async () => {
  const env = freshEnv();
  mkdirSync(join(env.HOME, '.local', 'share'), { recursive: true });
  writeFileSync(join(env.HOME, '.local', 'share', 'applications'), 'not a folder');
  const child = launch([], env);
  const { code } = await exitWithin(child, 15000);
  assert.notEqual(code, 0);
  assert.match(child.stderrText, /^erreur au lancement de Kestrova Launcher: .+/m);
  assert.deepEqual(visibleWindows(), []);
});

test('without a session bus a second launch still reaches the running instance', async () => {
  const runtime = mkdtempSync(join(tmpdir(), 'kestrova-runtime-'));
  const env = freshEnv({ DBUS_SESSION_BUS_ADDRESS: 'unix:path=/nonexistent/bus', XDG_RUNTIME_DIR: runtime });
  const first = launch(['--autostart'], env);
  try {
    await waitFor(() => existsSync(join(runtime, 'com.kestrova.launcher.sock')), 15000, 'the instance socket');
    const second = launch([callback], env);
    assert.deepEqual(await exitWithin(second, 10000), { code: 0, signal: null });
    await waitFor(() => visibleWindows().length === 1, 10000, 'the window to show');
    assert.equal(first.exitCode, null, 'the first instance keeps running');
  } finally {
    await stop(first);
  }
});

test('on a screen smaller than the window, the window is shrunk to the work area and centred', async () => {
  // A screen of its own, 1366 × 768.
  const display = `:${90 + (process.pid % 400)}`;
  const xvfb = spawn('Xvfb', [display, '-screen', '0', '1366x768x24', '-nolisten', 'tcp'], { stdio: 'ignore' });
  const env = freshEnv({ DISPLAY: display });
  delete env.XAUTHORITY;
  try {
    await waitFor(() => spawnSync('xdpyinfo', [], { env }).status === 0 || existsSync(`/tmp/.X11-unix/X${display.slice(1)}`),
                  10000, 'the small screen');
    const first = launch([], env);
    try {
      let geometry = '';
      await waitFor(() => {
        const found = spawnSync('xdotool', ['search', '--onlyvisible', '--name', '^Kestrova Launcher$'], { env, encoding: 'utf8' });
        const id = found.stdout.split('\n').find(Boolean);
        if (!id) return false;
        geometry = spawnSync('xdotool', ['getwindowgeometry', id], { env, encoding: 'utf8' }).stdout;
        return geometry.includes('Geometry: 1366x768');
      }, 15000, 'the fitted window');
      assert.match(geometry, /Position: 0,0/);
    } finally {
      await stop(first);
    }
  } finally {
    xvfb.kill();
  }
});

async function freePort() {
  const server = createServer();
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  const { port } = server.address();
  await new Promise((resolve) => server.close(resolve));
  return port;
}

function listening(port) {
  return new Promise((resolve) => {
    const socket = createConnection({ host: '127.0.0.1', port });
    socket.once('connect', () => { socket.destroy(); resolve(true); });
    socket.once('error', () => resolve(false));
  });
}

// What WebKit's own processes, started by the launcher, find in their environment.
function webkitChildEnvironments(pid) {
  const children = spawnSync('ps', ['-o', 'pid=', '--ppid', String(pid)], { encoding: 'utf8' }).stdout
    .split('\n').map((line) => line.trim()).filter(Boolean);
  return children.map((child) => {
    try {
      return readFileSync(`/proc/${child}/environ`, 'latin1').split('\0');
    } catch {
      return [];
    }
  });
}

// WebKit's inspector variables open an unauthenticated port (the HTTP one
// listens as soon as the first web context starts). The launcher drops them
// before that, except in a test build started for automation (WebDriver's way
// in): that case shows the probes do see a listener and the variables.
const inspectorVariables = ['WEBKIT_INSPECTOR_SERVER', 'WEBKIT_INSPECTOR_HTTP_SERVER'];
for (const { args, kept } of [{ args: [], kept: false }, { args: ['--automation'], kept: true }]) {
  test(`inspector variables are ${kept ? 'kept with' : 'dropped without'} --automation`, async () => {
    const ports = [await freePort(), await freePort()];
    const settings = Object.fromEntries(inspectorVariables.map((name, i) => [name, `127.0.0.1:${ports[i]}`]));
    const first = launch(args, freshEnv(settings));
    try {
      await waitFor(() => visibleWindows().length === 1, 15000, 'a visible window');
      await waitFor(() => webkitChildEnvironments(first.pid).length >= 2, 15000, "WebKit's processes");
      const httpPort = ports[1];
      if (kept) {
        await waitFor(() => listening(httpPort), 10000, 'the inspector listener');
      } else {
        await sleep(1500);
        assert.deepEqual(await Promise.all(ports.map(listening)), [false, false]);
      }
      for (const environment of webkitChildEnvironments(first.pid)) {
        const carried = inspectorVariables.filter((name) => environment.includes(`${name}=${settings[name]}`));
        assert.deepEqual(carried, kept ? inspectorVariables : []);
      }
    } finally {
      await stop(first);
    }
  });
}
