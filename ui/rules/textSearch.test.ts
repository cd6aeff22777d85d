import { describe, expect, it } from 'vitest';
import { findMatches, searchTerm, stepIndex } from './textSearch';

function content(html: string): HTMLElement {
  const root = document.createElement('div');
  root.innerHTML = html;
  return root;
}

describe('rules search', () => {
  it('never overlaps matches', () => {
    expect(findMatches(content('<p>aaaa</p>'), 'aa', 'fr')).toHaveLength(2);
  });

  it('matches case-insensitively within text nodes only, in document order', () => {
    const root = content('<h2>Sanctions</h2><p>Les <strong>sanc</strong>tions et les SANCTIONS</p>');
    const matches = findMatches(root, searchTerm('  Sanctions ', 'fr'), 'fr');
    expect(matches.map((match) => match.node.data.slice(match.start, match.end))).toEqual(['Sanctions', 'SANCTIONS']);
  });

  it('does not search below two characters', () => {
    expect(searchTerm(' a ', 'fr')).toBe('');
    expect(findMatches(content('<p>a a a</p>'), searchTerm('a', 'fr'), 'fr')).toEqual([]);
  });

  it('wraps around both ways', () => {
    expect(stepIndex(2, 3, 1)).toBe(0);
    expect(stepIndex(0, 3, -1)).toBe(2);
    expect(stepIndex(0, 0, 1)).toBe(0);
  });
});
