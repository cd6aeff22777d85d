import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { describe, it } from 'node:test';
import { fileURLToPath } from 'node:url';
import { parseCommandLine } from '../src/options.ts';

describe('command line', () => {
  it('reads flags and the environment, flags last', () => {
    const cases = [
      { argv: [], env: {}, options: {} },
      { argv: ['--port', '0', '--test-control'], env: {}, options: { port: 0, testControl: true } },
      { argv: [], env: { PORT: '4000', KESTROVA_TEST_CONTROL: '1' }, options: { port: 4000, testControl: true } },
      { argv: ['--port', '4100'], env: { PORT: '4000' }, options: { port: 4100 } },
      {
        argv: ['--web-origin', 'http://localhost:4173', '--seed-time', '2026-03-02T10:00:00Z', '--pack-size', '4'],
        env: {},
        options: { webOrigin: 'http://localhost:4173', seedTime: '2026-03-02T10:00:00Z', packSizeFactor: 4 },
      },
    ];
    // A developer's run keeps its state under the data folder; a test run does not.
    const stateFile = '/data/kestrova-devservice/state.sqlite';
    for (const { argv, env, options } of cases) {
      const expected = options.testControl ? options : { ...options, stateFile };
      assert.deepEqual(parseCommandLine(argv, { XDG_DATA_HOME: '/data', ...env }), { kind: 'run', options: expected }, argv.join(' '));
    }
  });

  it('refuses what it cannot use', () => {
    const cases = [['--port', 'http'], ['--port', '70000'], ['--web-origin', 'http://localhost:1420/app'], ['--seed-time', 'hier'], ['--pack-size', '0'], ['--verbose']];
    for (const argv of cases) assert.equal(parseCommandLine(argv, {}).kind, 'error', argv.join(' '));
    assert.equal(parseCommandLine(['--help'], {}).kind, 'help');
  });

  it('starts as a process on a free port, test control enabled by the environment behind the token it prints', async () => {
    const main = fileURLToPath(new URL('../src/main.ts', import.meta.url));
    const child = spawn(process.execPath, ['--import', 'tsx', main, '--port', '0'], {
      env: { ...process.env, KESTROVA_TEST_CONTROL: '1' },
      stdio: ['ignore', 'pipe', 'inherit'],
    });
    try {
      const [url, token] = await new Promise<[string, string]>((resolve, reject) => {
        let output = '';
        child.stdout.setEncoding('utf8');
        child.stdout.on('data', (chunk: string) => {
          output += chunk;
          const address = /https?:\/\/\S+/.exec(output);
          const controlToken = /\(jeton : ([\w-]+)\)/.exec(output);
          if (address && controlToken) resolve([address[0], controlToken[1]]);
        });
        child.once('exit', (code) => reject(new Error(`exited with ${code}`)));
      });
      assert.deepEqual(await (await fetch(`${url}/health`)).json(), { status: 'ok' });
      assert.equal((await fetch(`${url}/__test/reset`, { method: 'POST' })).status, 401);
      assert.equal((await fetch(`${url}/__test/reset`, { method: 'POST', headers: { authorization: `Bearer ${token}` } })).status, 204);
    } finally {
      const exited = new Promise((resolve) => child.once('exit', resolve));
      child.kill('SIGTERM');
      assert.equal(await exited, 0);
    }
  });
});
