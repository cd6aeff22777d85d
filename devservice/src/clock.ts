/** Time source of one service instance; tests move it forward to reach expiries without waiting. */
export interface Clock {
  now(): number;
  advance(ms: number): void;
  reset(): void;
}

export function createClock(): Clock {
  let offset = 0;
  return {
    now: () => Date.now() + offset,
    reset: () => {
      offset = 0;
    },
    advance: (ms) => {
      offset += ms;
    },
  };
}
