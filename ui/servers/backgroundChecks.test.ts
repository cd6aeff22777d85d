import { describe, expect, it } from 'vitest';
import { serverFixture } from '../test/renderApp';
import { checkIntervalMs, startBackgroundChecks } from './backgroundChecks';
import type { ServerSummary } from './records';

const servers = [
  serverFixture('s1', 'alpha', 'Alpha'),
  { ...serverFixture('s2', 'beta', 'Beta'), playerState: { kind: 'RULES_PENDING', rulebookId: 'r', rulebookTitle: 'R', version: 1 } },
  { ...serverFixture('s3', 'gamma', 'Gamma'), playerState: { kind: 'WHITELIST_REQUIRED' } },
] as ServerSummary[];

function schedule(autoUpdate: boolean) {
  const runs: string[] = [];
  let now = 0;
  let tick = () => {};
  let focus = () => {};
  const stops: string[] = [];
  const stop = startBackgroundChecks(servers, autoUpdate, {
    syncServerAssets: async (id, _name, mode) => {
      runs.push(`${id}:${mode}`);
      return 'ready';
    },
    now: () => now,
    setInterval: (run, ms) => {
      expect(ms).toBe(checkIntervalMs);
      tick = run;
      return () => void stops.push('interval');
    },
    onFocus: (run) => {
      focus = run;
      return () => void stops.push('focus');
    },
  });
  return { runs, stops, stop, tick: () => tick(), focus: () => focus(), advance: (ms: number) => (now += ms) };
}

describe('background checks', () => {
  it('checks the playable servers at once and on every tick, in the mode the setting asks', () => {
    const checks = schedule(false);
    expect(checks.runs).toEqual(['s1:check', 's2:check']);
    checks.advance(checkIntervalMs);
    checks.tick();
    expect(checks.runs).toHaveLength(4);
    expect(schedule(true).runs).toEqual(['s1:download', 's2:download']);
  });

  it('checks on focus only after two quiet minutes', () => {
    const checks = schedule(true);
    checks.advance(120_000);
    checks.focus();
    expect(checks.runs).toHaveLength(2);
    checks.advance(1);
    checks.focus();
    expect(checks.runs).toHaveLength(4);
    checks.focus();
    expect(checks.runs).toHaveLength(4);
  });

  it('stops its timer and focus listener', () => {
    const checks = schedule(true);
    checks.stop();
    expect(checks.stops).toEqual(['interval', 'focus']);
  });
});
