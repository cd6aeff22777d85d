import { act, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { Presence } from './Presence';

// The browsers that host the interface run CSS animations; jsdom does not.
class FakeAnimationEvent extends Event {
  animationName: string;
  constructor(type: string, init: EventInit & { animationName?: string } = {}) {
    super(type, init);
    this.animationName = init.animationName ?? '';
  }
}

function Items({ keys, wait, initial }: { keys: string[]; wait?: boolean; initial?: boolean }) {
  return (
    <Presence wait={wait} initial={initial}>
      {keys.map((key) => (
        <div key={key} data-testid={key} className="item">
          <span data-testid={`${key}-child`} />
        </div>
      ))}
    </Presence>
  );
}

const classes = (id: string) => screen.getByTestId(id).className.split(' ');
// React chose its event name when it loaded, without AnimationEvent here: the prefixed one.
const animationEnds = (id: string, animationName: string) =>
  act(() => {
    for (const type of ['animationend', 'webkitAnimationEnd']) {
      screen.getByTestId(id).dispatchEvent(new FakeAnimationEvent(type, { bubbles: true, animationName }));
    }
  });
const leaveEnds = (id: string) => animationEnds(id, 'leave');

describe('Presence with CSS animations', () => {
  beforeEach(() => vi.stubGlobal('AnimationEvent', FakeAnimationEvent));
  afterEach(() => {
    vi.unstubAllGlobals();
    vi.useRealTimers();
  });

  it('keeps a removed element, in its place, until its own leave animation ends', () => {
    const { rerender } = render(<Items keys={['a', 'b', 'c']} />);
    rerender(<Items keys={['a', 'c']} />);
    expect(screen.getAllByTestId(/^[abc]$/).map((e) => e.dataset.testid)).toEqual(['a', 'b', 'c']);
    expect(classes('b')).toEqual(['item', 'leaving']);
    expect(classes('a')).not.toContain('leaving');

    // Animations of what it holds, or another animation of its own, do not end it.
    animationEnds('b-child', 'leave');
    animationEnds('b', 'enter');
    expect(screen.getByTestId('b')).toBeInTheDocument();

    leaveEnds('b');
    expect(screen.queryByTestId('b')).not.toBeInTheDocument();
    expect(screen.getByTestId('c')).toBeInTheDocument();
  });

  it.each([
    ['plays every entrance', true, ['item', 'enter'], ['item', 'enter']],
    ['leaves the first elements as they are', false, ['item'], ['item', 'enter']],
  ])('with initial %s', (_, initial, first, later) => {
    const { rerender } = render(<Items keys={['a']} initial={initial} />);
    rerender(<Items keys={['a', 'b']} initial={initial} />);
    expect(classes('a')).toEqual(first);
    expect(classes('b')).toEqual(later);
  });

  it('in wait mode, shows the next element once the previous one has left', () => {
    const { rerender } = render(<Items keys={['first']} wait initial={false} />);
    rerender(<Items keys={['second']} wait initial={false} />);
    expect(screen.queryByTestId('second')).not.toBeInTheDocument();
    expect(classes('first')).toContain('leaving');
    leaveEnds('first');
    expect(screen.queryByTestId('first')).not.toBeInTheDocument();
    expect(classes('second')).toEqual(['item', 'enter']);
  });

  it('an element that comes back while leaving stays, without the leaving state', () => {
    const { rerender } = render(<Items keys={['a']} />);
    rerender(<Items keys={[]} />);
    expect(classes('a')).toContain('leaving');
    rerender(<Items keys={['a']} />);
    expect(classes('a')).not.toContain('leaving');
    leaveEnds('a');
    expect(screen.getByTestId('a')).toBeInTheDocument();
  });

  it('removes a leaving element whose animation never ends', () => {
    vi.useFakeTimers();
    const { rerender } = render(<Items keys={['a']} />);
    rerender(<Items keys={[]} />);
    expect(screen.getByTestId('a')).toBeInTheDocument();
    act(() => vi.advanceTimersByTime(1000));
    expect(screen.queryByTestId('a')).not.toBeInTheDocument();
  });
});

describe('Presence where animations do not run', () => {
  it('removes an element at once', () => {
    const { rerender } = render(<Items keys={['a', 'b']} />);
    rerender(<Items keys={['a']} />);
    expect(screen.queryByTestId('b')).not.toBeInTheDocument();
  });
});
