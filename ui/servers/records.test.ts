import { describe, expect, it } from 'vitest';
import { serverFixture } from '../test/renderApp';
import { i18n } from '../i18n/translator';
import { launchInstructionDecoder, playerStateDecoder, serverListDecoder } from './records';
import { stateText, stateTone } from './playerState';

const t = (key: string, values?: Record<string, unknown>) => i18n.t(key, values);

describe('player state', () => {
  it.each([
    [{ kind: 'READY' }, true],
    [{ kind: 'RULES_PENDING', rulebookId: 'rb1', rulebookTitle: 'Général', version: 3 }, true],
    [{ kind: 'RULES_PENDING', rulebookId: 'rb1' }, false],
    [{ kind: 'INTERVIEW_SCHEDULED', at: '2026-12-20T18:30:00Z' }, true],
    [{ kind: 'MAINTENANCE', message: null }, true],
    [{ kind: 'BANNED' }, false],
    [{ kind: 'toString' }, false],
    [null, false],
  ])('decodes %j: %s', (input, ok) => {
    expect(playerStateDecoder(input).ok).toBe(ok);
  });

  it('leaves a server with an unknown state out of the list instead of failing it', () => {
    const decoded = serverListDecoder([serverFixture('s1', 'alpha'), { ...serverFixture('s2', 'beta'), playerState: { kind: 'VIP' } }]);
    expect(decoded.ok && decoded.value.map((server) => server.slug)).toEqual(['alpha']);
  });

  it.each([
    [{ kind: 'MAINTENANCE', message: null }, 'En maintenance'],
    [{ kind: 'MAINTENANCE', message: 'Retour à 21 h' }, 'Retour à 21 h'],
    [{ kind: 'INTERVIEW_SCHEDULED', at: '2026-12-20T18:30:00Z' }, 'Entretien le 20/12'],
    [{ kind: 'WHITELIST_REJECTED', retryAvailableAt: null }, 'Candidature refusée'],
  ] as const)('reads %j as %s', (state, text) => {
    expect(stateText(state, t)).toBe(text);
  });

  it('colours the state dot by kind', () => {
    expect([stateTone('READY'), stateTone('RULES_PENDING'), stateTone('INTERVIEW_SCHEDULED'), stateTone('WHITELIST_REJECTED'), stateTone('OFFLINE')]).toEqual([
      'success',
      'warning',
      'accent',
      'danger',
      'offline',
    ]);
  });

  it('decodes both launch methods and refuses others', () => {
    expect(launchInstructionDecoder({ method: 'PROTOCOL_URL', url: 'steam://run/1841660' }).ok).toBe(true);
    expect(launchInstructionDecoder({ method: 'EXECUTABLE', target: 'x.exe', args: ['-a'] }).ok).toBe(true);
    expect(launchInstructionDecoder({ method: 'SHELL', url: 'x' }).ok).toBe(false);
  });
});
