import { describe, expect, it } from 'vitest';
import { sidewaysDistance } from './sidewaysWheel';

const strip = (scrollLeft: number, scrollWidth = 1000, clientWidth = 400) => ({ scrollLeft, scrollWidth, clientWidth });
const wheel = (deltaY: number, fields: Partial<WheelEvent> = {}) => ({ deltaX: 0, deltaY, deltaMode: 0, shiftKey: false, ctrlKey: false, ...fields });

describe('sideways wheel', () => {
  it.each([
    ['a downward turn moves right', strip(0), wheel(120), 120],
    ['an upward turn moves left', strip(300), wheel(-120), -120],
    ['lines count as sixteen pixels', strip(0), wheel(3, { deltaMode: 1 }), 48],
    ['at the right end the page scrolls on', strip(600), wheel(120), 0],
    ['at the left end the page scrolls on', strip(0), wheel(-120), 0],
    ['a strip that fits leaves the turn to the page', strip(0, 400, 400), wheel(120), 0],
    ['a sideways turn is left to the browser', strip(0), wheel(10, { deltaX: 40 }), 0],
    ['shift already scrolls sideways', strip(0), wheel(120, { shiftKey: true }), 0],
    ['ctrl zooms', strip(0), wheel(120, { ctrlKey: true }), 0],
  ])('%s', (_case, element, event, expected) => {
    expect(sidewaysDistance(element, event)).toBe(expected);
  });
});
