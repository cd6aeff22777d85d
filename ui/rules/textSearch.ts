export interface TextMatch {
  node: Text;
  start: number;
  end: number;
}

export const minimumQueryLength = 2;

/** The query as it is compared; empty when too short to search. */
export function searchTerm(query: string, locale: string): string {
  const term = query.trim().toLocaleLowerCase(locale);
  return term.length >= minimumQueryLength ? term : '';
}

/**
 * Every occurrence in the text nodes under root, in document order. A search
 * resumes after the previous match, so matches never overlap, and never span
 * two text nodes.
 */
export function findMatches(root: Node, term: string, locale: string): TextMatch[] {
  if (term === '') return [];
  const matches: TextMatch[] = [];
  const walker = (root.ownerDocument ?? document).createTreeWalker(root, NodeFilter.SHOW_TEXT);
  for (let node = walker.nextNode() as Text | null; node; node = walker.nextNode() as Text | null) {
    const original = node.data;
    const lowered = original.toLocaleLowerCase(locale);
    // Lower-casing may change a few characters' length: offsets are then clamped to the node.
    let from = lowered.indexOf(term);
    while (from >= 0) {
      const start = Math.min(from, original.length);
      const end = Math.min(from + term.length, original.length);
      if (end > start) matches.push({ node, start, end });
      from = lowered.indexOf(term, from + term.length);
    }
  }
  return matches;
}

export function stepIndex(current: number, count: number, direction: 1 | -1): number {
  if (count === 0) return 0;
  return (current + direction + count) % count;
}
