import type { UpdateStore } from './updateStore';

export const autoCheckIntervalMs = 600_000;
/** Coming back to the window checks again only after this long since the last check. */
export const focusRecheckAfterMs = 120_000;

/** Checks now, then on a timer and when the window regains focus; the returned function stops both. */
export function startAutoChecks(store: UpdateStore, target: Pick<Window, 'addEventListener' | 'removeEventListener'>, now: () => number = Date.now) {
  const check = () => void store.getState().check();
  const onFocus = () => {
    if (now() - store.getState().lastCheckedAt > focusRecheckAfterMs) check();
  };
  check();
  const timer = setInterval(check, autoCheckIntervalMs);
  target.addEventListener('focus', onFocus);
  return () => {
    clearInterval(timer);
    target.removeEventListener('focus', onFocus);
  };
}
