import { describe, expect, it } from 'vitest';
import { resolveActiveServer, themeIdFor } from './activeServer';

const servers = [{ slug: 'horizon' }, { slug: 'origin-dev' }, { slug: 'origin' }];

describe('active server and theme', () => {
  it.each([
    ['the stored server when it exists', servers, 'horizon', 'horizon'],
    ['the first themed server when the stored one is gone', servers, 'deleted', 'origin-dev'],
    ['the first themed server when none is stored', servers, null, 'origin-dev'],
    ['the first server when none is themed', [{ slug: 'a' }, { slug: 'b' }], 'deleted', 'a'],
    ['none for an empty list', [], 'horizon', undefined],
    ['none while the list is unknown', undefined, 'horizon', undefined],
  ])('picks %s', (_, list, stored, expected) => {
    expect(resolveActiveServer(list, stored)?.slug).toBe(expected);
  });

  it.each([
    ['origin', null, 'crimson'],
    ['origin-dev', null, 'crimson'],
    ['horizon', 'origin', 'kestrova'],
    [undefined, 'origin', 'crimson'],
    [undefined, 'toString', 'kestrova'],
    [undefined, null, 'kestrova'],
  ] as const)('server %s with stored slug %s uses the %s theme', (active, stored, expected) => {
    expect(themeIdFor(active, stored)).toBe(expected);
  });
});
