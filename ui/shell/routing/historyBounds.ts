export type NavigationKind = 'PUSH' | 'REPLACE' | 'POP';

export interface HistoryPosition {
  index: number;
  /** Highest index reached since the last new navigation. */
  maxIndex: number;
}

/**
 * A new entry drops whatever lay ahead of it; moving back, forward or
 * replacing the current entry keeps what lies ahead.
 */
export function nextHistoryPosition(previous: HistoryPosition, index: number, kind: NavigationKind): HistoryPosition {
  if (kind === 'PUSH') return { index, maxIndex: index };
  return { index, maxIndex: Math.max(previous.maxIndex, index) };
}

export function canGoBack(position: HistoryPosition): boolean {
  return position.index > 0;
}

export function canGoForward(position: HistoryPosition): boolean {
  return position.index < position.maxIndex;
}
