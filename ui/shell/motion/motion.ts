import type { CSSProperties } from 'react';

/** A state an element enters from or leaves to, and how long the way takes (seconds, like the style sheet's timings). */
export interface MotionState {
  opacity?: number;
  x?: number | string;
  y?: number | string;
  scale?: number;
  duration?: number;
  delay?: number;
  ease?: string;
}

/** The curve of most of the interface's entrances: quick, then settling. */
export const settleEase = 'cubic-bezier(0.22, 1, 0.36, 1)';

const length = (value: number | string) => (typeof value === 'number' ? `${value}px` : value);

function motionVariables(phase: 'enter' | 'leave', state: MotionState): CSSProperties {
  const variables: Record<string, string> = {};
  const set = (name: string, value: string | undefined) => {
    if (value !== undefined) variables[`--${phase}-${name}`] = value;
  };
  set('opacity', state.opacity?.toString());
  set('x', state.x === undefined ? undefined : length(state.x));
  set('y', state.y === undefined ? undefined : length(state.y));
  set('scale', state.scale?.toString());
  set('duration', state.duration === undefined ? undefined : `${Math.round(state.duration * 1000)}ms`);
  set('delay', state.delay === undefined ? undefined : `${Math.round(state.delay * 1000)}ms`);
  set('ease', state.ease);
  return variables as CSSProperties;
}

/** Style of an element with the `enter` class: where its entrance starts (opacity 0 unless said). */
export const enterFrom = (state: MotionState) => motionVariables('enter', state);

/** Style of an element shown by `Presence`: where it goes when it leaves (opacity 0 unless said). */
export const leaveTo = (state: MotionState) => motionVariables('leave', state);
