// Child processes of the suites, each in its own process group so that
// stopping one also stops what it started (tsx, vite), and nothing else.
import { spawn } from 'node:child_process';
import { setTimeout as sleep } from 'node:timers/promises';

export function startProcess(command, args, options = {}) {
  const child = spawn(command, args, { ...options, detached: true, stdio: ['ignore', 'pipe', 'pipe'] });
  child.output = '';
  child.stdout.on('data', (d) => (child.output += d));
  child.stderr.on('data', (d) => (child.output += d));
  child.exited = new Promise((resolve) => child.on('exit', (code, signal) => resolve({ code, signal })));
  return child;
}

export async function stopProcess(child, signal = 'SIGTERM') {
  if (!child || child.exitCode !== null || child.signalCode !== null) return;
  try {
    process.kill(-child.pid, signal);
  } catch {
    return;
  }
  const ended = await Promise.race([child.exited, sleep(5000).then(() => false)]);
  if (ended === false) {
    try {
      process.kill(-child.pid, 'SIGKILL');
    } catch {
      // already gone
    }
    await child.exited;
  }
}

export async function runToEnd(command, args, options = {}) {
  const child = startProcess(command, args, options);
  const { code } = await child.exited;
  if (code !== 0) throw new Error(`${command} ${args.join(' ')} failed (${code}):\n${child.output}`);
  return child.output;
}

export async function waitFor(predicate, { timeoutMs = 15000, intervalMs = 100, what = 'condition' } = {}) {
  const deadline = Date.now() + timeoutMs;
  let lastError;
  while (Date.now() < deadline) {
    try {
      const value = await predicate();
      if (value) return value;
    } catch (error) {
      lastError = error;
    }
    await sleep(intervalMs);
  }
  throw new Error(`timed out waiting for ${what}${lastError ? `: ${lastError.message}` : ''}`);
}

export async function waitForHttp(url, what) {
  await waitFor(async () => (await fetch(url, { signal: AbortSignal.timeout(2000) })).ok, { timeoutMs: 60000, what });
}
