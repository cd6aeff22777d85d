import { useCallback, useRef } from 'react';

const LINE_PX = 16;

/**
 * The horizontal distance a wheel turn should move a sideways strip, or 0 when the
 * page should have it: the strip does not overflow, the turn is already sideways, or
 * the strip is at its end in that direction.
 */
export function sidewaysDistance(strip: Pick<HTMLElement, 'scrollLeft' | 'scrollWidth' | 'clientWidth'>, event: Pick<WheelEvent, 'deltaX' | 'deltaY' | 'deltaMode' | 'shiftKey' | 'ctrlKey'>): number {
  if (event.ctrlKey || event.shiftKey || Math.abs(event.deltaX) >= Math.abs(event.deltaY)) return 0;
  const room = strip.scrollWidth - strip.clientWidth;
  if (room <= 1) return 0;
  const distance = event.deltaMode === 1 ? event.deltaY * LINE_PX : event.deltaMode === 2 ? event.deltaY * strip.clientWidth : event.deltaY;
  if (distance < 0 && strip.scrollLeft <= 0) return 0;
  if (distance > 0 && strip.scrollLeft >= room - 1) return 0;
  return distance;
}

/** A ref for a horizontal strip that a vertical wheel scrolls sideways, until either end. */
export function useSidewaysWheel<T extends HTMLElement>(): (element: T | null) => void {
  const detach = useRef<(() => void) | null>(null);
  return useCallback((element: T | null) => {
    detach.current?.();
    detach.current = null;
    if (!element) return;
    const onWheel = (event: WheelEvent) => {
      const distance = sidewaysDistance(element, event);
      if (distance === 0) return;
      event.preventDefault();
      element.scrollBy({ left: distance });
    };
    // Not passive: the page must not scroll while the strip takes the turn.
    element.addEventListener('wheel', onWheel, { passive: false });
    detach.current = () => element.removeEventListener('wheel', onWheel);
  }, []);
}
