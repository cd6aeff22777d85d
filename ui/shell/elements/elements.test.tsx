import { render } from '@testing-library/react';
import { describe, expect, it } from 'vitest';
import { CountBadge } from './CountBadge';
import { hue, initials, nameHash, seededArtLayers } from './seed';

describe('nameHash and hue', () => {
  it.each([
    // FNV-1a offset basis for the empty text; "a" and "foobar" are the classic FNV-1a test values.
    ['', 2166136261, 254, 189],
    ['a', 0xe40c292c, 241, 179],
    ['foobar', 0xbf9cf968, 189, 229],
    // A character outside the basic plane counts as its two UTF-16 code units.
    ['é🙂', 46917051, 245, 285],
  ])('%j hashes to %i with hues %i and %i', (text, hash, hue0, hue3) => {
    expect(nameHash(text)).toBe(hash);
    expect(hue(text, 0)).toBe(hue0);
    expect(hue(text, 3)).toBe(hue3);
  });

  it('places the art highlights from the hash, keeping the sign of the shifted remainder', () => {
    expect(seededArtLayers('a').background).toContain('at 60% 2%');
    expect(seededArtLayers('').background).toContain('at 21% -20%');
    expect(seededArtLayers('').background).toContain('at 79% 120%');
  });

  it.each([
    ['jean-luc_picard x', 'JL'],
    ['  zoé ', 'Z'],
    ['__', ''],
  ])('initials of %j are %j', (name, expected) => {
    expect(initials(name)).toBe(expected);
  });
});

describe('CountBadge', () => {
  it.each([
    [0, 99, ''],
    [-2, 99, ''],
    [7, 99, '7'],
    [99, 99, '99'],
    [100, 99, '99+'],
    [12, 9, '9+'],
  ])('count %i with max %i shows %j', (count, max, expected) => {
    const { container } = render(<CountBadge count={count} max={max} />);
    expect(container.textContent).toBe(expected);
  });
});
