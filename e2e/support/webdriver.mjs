// A small W3C WebDriver client for WebKitWebDriver, driving the real launcher
// (a test build started with --automation).
import { spawn } from 'node:child_process';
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
  const driver = spawn('WebKitWebDriver', [`--port=${port}`], { env, stdio: ['ignore', 'ignore', 'pipe'] });
  let driverErrors = '';
  driver.stderr.on('data', (d) => (driverErrors += d));
  const base = `http://127.0.0.1:${port}`;
  for (let i = 0; ; i++) {
    try {
      await request(base, 'GET', '/status', undefined, 1000);
      break;
    } catch (error) {
      if (i > 100) throw new Error(`WebKitWebDriver did not start: ${driverErrors || error}`);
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
    throw new Error(`no launcher session: ${error.message}${driverErrors ? `\n${driverErrors}` : ''}`);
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
