import assert from 'node:assert/strict';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, describe, it } from 'node:test';
import { parseCommandLine } from '../src/options.ts';
import { keepStateIn } from '../src/persistence/serviceState.ts';
import { USER_IDS } from '../src/seed/users.ts';
import { getAuthed, newService, postJson, signIn } from './helpers.ts';

const folder = mkdtempSync(join(tmpdir(), 'kestrova-state-'));
after(() => rmSync(folder, { recursive: true, force: true }));

async function serviceKeepingStateIn(file: string, fresh = false) {
  const service = newService();
  await keepStateIn(service, file, { fresh });
  return service;
}

async function unreadCount(service: Awaited<ReturnType<typeof serviceKeepingStateIn>>, accessToken: string): Promise<number> {
  const page = await getAuthed(service, '/notifications', accessToken);
  assert.equal(page.statusCode, 200);
  return page.json().unreadCount;
}

describe('state kept across restarts', () => {
  it('keeps sessions and data through a restart, and starts over when asked', async () => {
    const file = join(folder, 'restart.sqlite');
    const first = await serviceKeepingStateIn(file);
    const grant = await signIn(first, USER_IDS.player);
    assert.ok((await unreadCount(first, grant.accessToken)) > 0, 'the seed has unread notifications');
    assert.equal((await postJson(first, '/notifications/read-all', {}, grant.accessToken)).statusCode, 204);
    await first.app.close();

    const second = await serviceKeepingStateIn(file);
    // The access token still works, and the refresh token renews the session.
    assert.equal(await unreadCount(second, grant.accessToken), 0);
    const renewed = await postJson(second, '/auth/refresh', { refreshToken: grant.refreshToken });
    assert.equal(renewed.statusCode, 200, renewed.body);
    // Every area still answers after a restart, whatever its state is made of.
    for (const path of ['/me/wallet', '/shop', '/tickets', '/patch-notes', '/whitelist/srv-nova', '/servers']) {
      const answer = await getAuthed(second, path, grant.accessToken);
      assert.equal(answer.statusCode, 200, `${path}: ${answer.body}`);
    }
    await second.app.close();

    const third = await serviceKeepingStateIn(file, true);
    assert.equal((await postJson(third, '/auth/refresh', { refreshToken: renewed.json().refreshToken })).statusCode, 401);
    assert.ok((await unreadCount(third, (await signIn(third, USER_IDS.player)).accessToken)) > 0);
    await third.app.close();
  });

  it('starts from the seed when the file is not a state file', async () => {
    const file = join(folder, 'garbage.sqlite');
    writeFileSync(file, 'not a database at all');
    const service = await serviceKeepingStateIn(file);
    const grant = await signIn(service, USER_IDS.player);
    assert.ok((await unreadCount(service, grant.accessToken)) > 0);
    await service.app.close();
    // Saved properly on close: the next start reads it.
    const again = await serviceKeepingStateIn(file);
    assert.equal((await postJson(again, '/auth/refresh', { refreshToken: grant.refreshToken })).statusCode, 200);
    await again.app.close();
  });

  it('keeps state for a developer run only, unless told where or not to', () => {
    const env = { XDG_DATA_HOME: '/data' };
    const cases: Array<[string[], string | undefined]> = [
      [[], '/data/kestrova-devservice/state.sqlite'],
      [['--test-control'], undefined],
      [['--test-control', '--state', '/tmp/s.sqlite'], '/tmp/s.sqlite'],
      [['--no-state'], undefined],
    ];
    for (const [argv, expected] of cases) {
      const parsed = parseCommandLine(argv, env);
      assert.equal(parsed.kind, 'run');
      assert.equal(parsed.kind === 'run' ? parsed.options.stateFile : null, expected, argv.join(' '));
    }
    assert.equal(parseCommandLine(['--state'], env).kind, 'error');
  });
});
