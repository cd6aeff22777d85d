// The stand-in community service on the port the builds have baked in, and
// its test-control surface. The control routes want the token the service
// prints when it starts; the runner hands it to the suites it starts through
// the environment.
import { fileURLToPath } from 'node:url';
import { startProcess, stopProcess, waitFor, waitForHttp } from './processes.mjs';

export const serviceUrl = 'http://localhost:3000';
export const webUrl = 'http://localhost:4173';
const devserviceDir = fileURLToPath(new URL('../../devservice/', import.meta.url));
const CONTROL_TOKEN_VARIABLE = 'KESTROVA_TEST_CONTROL_TOKEN';

/** The control token in what a starting service printed, or null. */
export function controlTokenIn(output) {
  return /\(jeton : ([\w-]+)\)/.exec(output)?.[1] ?? null;
}

/** Makes the control token known to this process and to the suites it starts. */
export function useControlToken(token) {
  process.env[CONTROL_TOKEN_VARIABLE] = token;
}

export function controlHeaders() {
  const token = process.env[CONTROL_TOKEN_VARIABLE];
  if (!token) throw new Error(`no test-control token: start the service with startService(), or set ${CONTROL_TOKEN_VARIABLE}`);
  return { authorization: `Bearer ${token}` };
}

export async function startService() {
  const child = startProcess(
    `${devserviceDir}node_modules/.bin/tsx`,
    ['src/main.ts', '--test-control', '--port', '3000', '--web-origin', webUrl],
    { cwd: devserviceDir },
  );
  try {
    await waitForHttp(`${serviceUrl}/health`, 'the stand-in service');
    // Printed once listening; the pipe may deliver it just after the first answer.
    useControlToken(await waitFor(() => controlTokenIn(child.output), { timeoutMs: 5000, what: 'the test-control token' }));
  } catch (error) {
    await stopProcess(child);
    throw new Error(`${error.message}\n${child.output}`);
  }
  return { stop: () => stopProcess(child) };
}

export async function control(method, path, body) {
  const response = await fetch(`${serviceUrl}/__test${path}`, {
    method,
    headers: { ...controlHeaders(), ...(body === undefined ? {} : { 'content-type': 'application/json' }) },
    body: body === undefined ? undefined : JSON.stringify(body),
  });
  if (!response.ok) throw new Error(`${method} /__test${path}: ${response.status} ${await response.text()}`);
  return response.status === 204 ? undefined : response.json();
}

export const resetService = () => control('POST', '/reset', {});

/** API requests the service received, as "METHOD /path". */
export async function receivedRequests() {
  const requests = await control('GET', '/requests');
  return requests.map((r) => `${r.method} ${new URL(r.url, serviceUrl).pathname}`);
}

export async function realtimeConnections(userId) {
  const connections = await control('GET', '/realtime/connections');
  return connections.filter((c) => c.userId === userId);
}
