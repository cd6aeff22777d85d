// A small W3C WebDriver client for WebKitWebDriver, driving the real launcher
// (a test build started with --automation).
import { spawn } from 'node:child_process';
import { closeSync, mkdtempSync, openSync, readFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { createServer } from 'node:net';
import { setTimeout as sleep } from 'node:timers/promises';

export async function freePort() {
  return new Promise((resolve, reject) => {
    const server = createServer();
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
    server.on('error', reject);
  });
}

async function request(base, method, path, body, timeoutMs = 30000) {
  const response = await fetch(base + path, {
    method,
    headers: { 'content-type': 'application/json' },
    body: body === undefined ? undefined : JSON.stringify(body),
    signal: AbortSignal.timeout(timeoutMs),
  });
  const json = await response.json();
  if (!response.ok) throw new Error(`${method} ${path}: ${JSON.stringify(json.value ?? json)}`);
  return json.value;
}

/** Starts WebKitWebDriver and a session on the launcher binary. */
export async function startLauncherSession({ binary, env, args = [] }) {
  const port = await freePort();
  // The driver's output goes to a file, not a pipe: a launcher that outlives
  // its driver would otherwise keep the pipe, and this test process, alive.
  const logFile = join(mkdtempSync(join(tmpdir(), 'kestrova-webdriver-')), 'driver.log');
  const log = openSync(logFile, 'w');
  const driver = spawn('WebKitWebDriver', [`--port=${port}`], { env, stdio: ['ignore', log, log] });
  closeSync(log);
  const driverOutput = () => {
    try {
      return readFileSync(logFile, 'utf8').slice(-4000);
    } catch {
      return '';
    }
  };
  const base = `http://127.0.0.1:${port}`;
  for (let i = 0; ; i++) {
    try {
      await request(base, 'GET', '/status', undefined, 1000);
      break;
    } catch (error) {
      if (i > 100) throw new Error(`WebKitWebDriver did not start: ${driverOutput() || error}`);
      await sleep(100);
    }
  }
  // A binary that does not accept automation makes this hang: bounded, and the
  // driver does not outlive a failed start.
  let session;
  try {
    session = await request(
      base,
      'POST',
      '/session',
      { capabilities: { alwaysMatch: { 'webkitgtk:browserOptions': { binary, args: ['--automation', ...args] } } } },
      60000,
    );
  } catch (error) {
    driver.kill();
    throw new Error(`no launcher session: ${error.message}\n${driverOutput()}`);
  }
  const id = session.sessionId;
  return {
    execute: (script, scriptArgs = []) => request(base, 'POST', `/session/${id}/execute/sync`, { script, args: scriptArgs }),
    executeAsync: (script, scriptArgs = []) =>
      request(base, 'POST', `/session/${id}/execute/async`, { script, args: scriptArgs }),
    screenshot: () => request(base, 'GET', `/session/${id}/screenshot`),
    url: () => request(base, 'GET', `/session/${id}/url`),
    async close() {
      await request(base, 'DELETE', `/session/${id}`).catch(() => {});
      driver.kill();
    },
  };
}
