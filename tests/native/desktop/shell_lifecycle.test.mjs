// Tray, window lifecycle, position memory and system notifications of the real
// launcher, against fake desktop services on a private session bus.
import assert from 'node:assert/strict';
import { spawn, spawnSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, readFileSync, writeFileSync } from 'node:fs';
import { createServer } from 'node:http';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { createInterface } from 'node:readline';
import { after, before, test } from 'node:test';
import { setTimeout as sleep } from 'node:timers/promises';
import { startLauncherSession } from '../../../e2e/support/webdriver.mjs';

const binary = process.env.KESTROVA_LAUNCHER;
const fakeServices = process.env.KESTROVA_FAKE_DESKTOP_SERVICES;
assert.ok(binary && fakeServices, 'KESTROVA_LAUNCHER and KESTROVA_FAKE_DESKTOP_SERVICES must be set');

let services;
const received = [];

before(async () => {
  services = spawn(fakeServices, [], { stdio: ['ignore', 'pipe', 'inherit'] });
  const lines = createInterface({ input: services.stdout });
  let ready;
  const isReady = new Promise((resolve) => (ready = resolve));
  lines.on('line', (line) => {
    const value = JSON.parse(line);
    if (value === 'ready') ready();
    else received.push(value);
  });
  await Promise.race([isReady, sleep(10000).then(() => assert.fail('fake desktop services did not start'))]);
});

after(() => services?.kill());

function freshEnv() {
  const home = mkdtempSync(join(tmpdir(), 'kestrova-home-'));
  const env = { ...process.env, HOME: home };
  for (const key of ['XDG_DATA_HOME', 'XDG_CONFIG_HOME', 'XDG_CACHE_HOME']) delete env[key];
  return env;
}

function launch(args, env) {
  const child = spawn(binary, args, { env, stdio: 'ignore' });
  child.exited = new Promise((resolve) => child.on('exit', (code, signal) => resolve({ code, signal })));
  return child;
}

async function waitFor(predicate, ms = 15000, what = 'condition') {
  for (let waited = 0; waited < ms; waited += 100) {
    const value = await predicate();
    if (value) return value;
    await sleep(100);
  }
  assert.fail(`timed out waiting for ${what}`);
}

function gdbus(args) {
  const out = spawnSync('gdbus', ['call', '--session', ...args], { encoding: 'utf8' });
  assert.equal(out.status, 0, out.stderr);
  return out.stdout;
}

function visibleWindow() {
  const out = spawnSync('xdotool', ['search', '--onlyvisible', '--name', '^Kestrova Launcher$'], { encoding: 'utf8' });
  return out.stdout.split('\n').find(Boolean);
}

/** The process behind a bus name, or undefined once it has gone. */
function pidOf(busName) {
  const out = spawnSync('gdbus', ['call', '--session', '--dest', 'org.freedesktop.DBus', '--object-path',
    '/org/freedesktop/DBus', '--method', 'org.freedesktop.DBus.GetConnectionUnixProcessID', busName], { encoding: 'utf8' });
  const match = /\(uint32 (\d+),\)/.exec(out.stdout);
  return match ? Number(match[1]) : undefined;
}

function alive(pid) {
  try {
    process.kill(pid, 0);
    return true;
  } catch {
    return false;
  }
}

/** The pid of the first launcher that registers a tray icon from now on. */
function nextLauncherPid() {
  const from = received.length;
  return () => waitFor(() => {
    const r = received.slice(from).find((x) => x.call === 'RegisterStatusNotifierItem');
    return r && pidOf(r.sender);
  }, 15000, 'the launcher to register its tray icon');
}

/** The tray item the launcher `pid` registered, with its menu entries in order. */
async function trayOf(pid) {
  const registration = await waitFor(
    () => received.find((r) => r.call === 'RegisterStatusNotifierItem' && pidOf(r.sender) === pid),
    15000, 'the tray icon to register');
  const dest = registration.sender;
  const item = registration.item.startsWith('/') ? registration.item : '/StatusNotifierItem';
  const property = (name) => gdbus(['--dest', dest, '--object-path', item, '--method',
    'org.freedesktop.DBus.Properties.Get', 'org.kde.StatusNotifierItem', name]);
  const menuPath = /objectpath '([^']+)'/.exec(property('Menu'))[1];
  const layout = gdbus(['--dest', dest, '--object-path', menuPath, '--method', 'com.canonical.dbusmenu.GetLayout',
    '--', '0', '-1', '[]']);
  const entries = [...layout.matchAll(/<\((\d+), \{[^}]*'label': <'([^']*)'>/g)].map((m) => ({ id: Number(m[1]), label: m[2] }));
  const click = (label) => {
    const entry = entries.find((e) => e.label === label);
    assert.ok(entry, `no menu entry ${label}`);
    // "Quitter" ends the process before it answers: no status check.
    spawnSync('gdbus', ['call', '--session', '--dest', dest, '--object-path', menuPath, '--method',
      'com.canonical.dbusmenu.Event', '--', String(entry.id), 'clicked', '<0>', '0']);
  };
  // A left click on the icon, as the tray host reports it.
  const activate = () => gdbus(['--dest', dest, '--object-path', item, '--method', 'org.kde.StatusNotifierItem.Activate',
    '--', '0', '0']);
  return { title: property('Title'), tooltip: property('ToolTip'), labels: entries.map((e) => e.label), click, activate };
}

test('the tray menu quits with status 0, writing the window position', async () => {
  const env = freshEnv();
  const launcher = launch([], env);
  try {
    const tray = await trayOf(launcher.pid);
    assert.match(tray.title, /'Kestrova Launcher'/);
    assert.match(tray.tooltip, /^\(<\('', @a\(iiay\) \[\], 'Kestrova Launcher', ''\)>,\)/);
    assert.deepEqual(tray.labels, ['Ouvrir Kestrova', 'Quitter']);

    const id = await waitFor(visibleWindow, 15000, 'the window');
    spawnSync('xdotool', ['windowmove', '--sync', id, '123', '77']);

    tray.click('Quitter');
    assert.deepEqual(await Promise.race([launcher.exited, sleep(10000).then(() => 'timeout')]), { code: 0, signal: null });
    const state = JSON.parse(readFileSync(join(env.HOME, '.config/com.kestrova.launcher/.window-state.json'), 'utf8'));
    assert.deepEqual({ x: state.main.x, y: state.main.y }, { x: 123, y: 77 });
  } finally {
    launcher.kill();
  }

  // The next start puts the window back there.
  const again = launch([], env);
  try {
    const id = await waitFor(visibleWindow, 15000, 'the window');
    await waitFor(() => spawnSync('xdotool', ['getwindowgeometry', id], { encoding: 'utf8' }).stdout.includes('Position: 123,77'),
      10000, 'the remembered position');
  } finally {
    again.kill();
    await again.exited;
  }
});

test('a failed start writes no window position', async () => {
  const env = freshEnv();
  mkdirSync(join(env.HOME, '.local', 'share'), { recursive: true });
  writeFileSync(join(env.HOME, '.local', 'share', 'applications'), 'not a folder');
  const child = launch([], env);
  const { code } = await child.exited;
  assert.notEqual(code, 0);
  assert.throws(() => readFileSync(join(env.HOME, '.config/com.kestrova.launcher/.window-state.json')));
});

/** Stores the interface's close-to-tray preference and reloads it. */
async function setCloseToTray(session, value) {
  await session.execute(`
    localStorage.setItem('kestrova-settings', JSON.stringify({ state: { closeToTray: arguments[0] }, version: 0 }));
    setTimeout(() => location.reload(), 0);
    return null;`, [value]);
  await sleep(500);
  await waitFor(async () => session.execute(`return document.readyState === 'complete' && !!document.querySelector('#root > *')`)
    .catch(() => false), 15000, 'the interface to load');
  await sleep(1000); // its close handler subscribes right after mounting
}

test('closing: the interface hides the window with close to tray on, otherwise the process ends', async () => {
  const env = freshEnv();
  const launcherPid = nextLauncherPid();
  const session = await startLauncherSession({ binary, env });
  try {
    const pid = await launcherPid();
    const tray = await trayOf(pid);
    await setCloseToTray(session, true);
    await session.execute(`window.__KESTROVA_BRIDGE__.invoke('window:close'); return null;`);
    await waitFor(() => !visibleWindow(), 10000, 'the window to hide');
    await sleep(500);
    assert.ok(alive(pid), 'the launcher keeps running in the tray');
    tray.activate();
    await waitFor(visibleWindow, 10000, 'a left click on the icon to bring the window back');

    await session.execute(`window.__KESTROVA_BRIDGE__.invoke('window:close'); return null;`);
    await waitFor(() => !visibleWindow(), 10000, 'the window to hide again');
    tray.click('Ouvrir Kestrova');
    await waitFor(visibleWindow, 10000, 'the window to come back from the tray menu');

    await setCloseToTray(session, false);
    await session.execute(`window.__KESTROVA_BRIDGE__.invoke('window:close'); return null;`);
    await waitFor(() => !alive(pid), 10000, 'the process to end');
  } finally {
    await session.close();
  }
});

test('"Quitter" ends the process while a synchronisation is running', async () => {
  const env = freshEnv();
  const game = join(env.HOME, 'game');
  mkdirSync(game, { recursive: true });
  writeFileSync(join(game, 'NanosWorld.exe'), '');
  // A service that never answers the manifest request.
  const stalled = createServer(() => {});
  await new Promise((resolve) => stalled.listen(0, '127.0.0.1', resolve));
  const base = `http://127.0.0.1:${stalled.address().port}`;
  const launcherPid = nextLauncherPid();
  const session = await startLauncherSession({ binary, env });
  try {
    const pid = await launcherPid();
    const tray = await trayOf(pid);
    await session.execute(`
      const b = window.__KESTROVA_BRIDGE__;
      const channel = b.transformCallback(() => {});
      window.__sync = b.invoke('assets_sync', { request: { serverId: 'srv-horizon', pack: 'main',
        manifestUrl: arguments[0] + '/manifest', apiToken: '', baseUrl: arguments[0] + '/files', downloadToken: '',
        gameDir: arguments[1] }, onEvent: '__CHANNEL__:' + channel }).catch((e) => e);
      return null;`, [base, game]);
    // The synchroniser holds the service: a second run is refused as busy.
    const busy = await session.executeAsync(`
      const done = arguments[arguments.length - 1];
      window.__KESTROVA_BRIDGE__.invoke('assets_sync', { request: { serverId: 's', pack: 'p', manifestUrl: 'x',
        apiToken: '', baseUrl: 'x', downloadToken: '' }, onEvent: '__CHANNEL__:1' }).then(done, done);`);
    assert.equal(busy, 'busy: synchronisation déjà en cours');
    tray.click('Quitter');
    await waitFor(() => !alive(pid), 5000, 'the process to end');
  } finally {
    await session.close();
    stalled.closeAllConnections?.();
    stalled.close();
  }
});

test('the page\'s notifications become system notifications', async () => {
  const env = freshEnv();
  const session = await startLauncherSession({ binary, env });
  try {
    const before = received.length;
    assert.equal(await session.execute('return Notification.permission'), 'granted');
    await session.execute(`new Notification('Nouvelle réponse', { body: 'Un membre du staff a répondu.' }); return null;`);
    const shown = await waitFor(() => received.slice(before).find((r) => r.call === 'Notify'), 10000, 'Notify');
    assert.equal(shown.summary, 'Nouvelle réponse');
    assert.equal(shown.body, 'Un membre du staff a répondu.');
    assert.equal(shown.app, 'Kestrova Launcher');
    assert.ok(shown.actions.includes('default'));

    await session.executeAsync(`
      const done = arguments[arguments.length - 1];
      window.__KESTROVA_BRIDGE__.invoke('notification:notify', { title: 'Ticket', body: 'Fermé' }).then(done, done);`);
    await waitFor(() => received.slice(before).some((r) => r.call === 'Notify' && r.summary === 'Ticket'), 10000, 'the second Notify');

    // Markup in a page's texts reaches the server escaped, never as markup.
    await session.execute(`new Notification('<b>R&D</b>', { body: '<a href="https://evil.example/">ici</a> & <i>là</i>' }); return null;`);
    const marked = await waitFor(() => received.slice(before).find((r) => r.call === 'Notify' && r.summary.includes('R&amp;D')), 10000, 'the escaped Notify');
    assert.equal(marked.summary, '&lt;b&gt;R&amp;D&lt;/b&gt;');
    assert.equal(marked.body, '&lt;a href=&quot;https://evil.example/&quot;&gt;ici&lt;/a&gt; &amp; &lt;i&gt;là&lt;/i&gt;');
  } finally {
    await session.close();
  }
});
