import {
  Children,
  cloneElement,
  isValidElement,
  useEffect,
  useLayoutEffect,
  useRef,
  useState,
  type AnimationEvent,
  type Key,
  type ReactElement,
  type ReactNode,
} from 'react';

/** What an element shown by `Presence` takes: its own components pass both on to their outer element. */
export interface PresenceChildProps {
  className?: string;
  onAnimationEnd?: (event: AnimationEvent) => void;
}

type Animated = ReactElement<PresenceChildProps>;

interface PresenceProps {
  /** Keyed elements; one that disappears stays while its `leave` animation plays. */
  children?: ReactNode;
  /** The entering elements wait until the leaving ones are gone. */
  wait?: boolean;
  /** The elements there at the first render play their entrance too. */
  initial?: boolean;
}

// Without CSS animations (no animationend would come) a leaving element goes at once.
const animationsRun = () => typeof AnimationEvent !== 'undefined';
// Longer than any exit of the interface: an element whose animation never ends still goes.
const leaveDeadlineMs = 600;

const keyOf = (element: ReactElement): Key => element.key ?? '';
const withClass = (element: Animated, name: string) =>
  [element.props.className, name].filter(Boolean).join(' ');

/**
 * Entrances and exits drawn by the style sheet: an element that arrives gets
 * the `enter` class, one that disappears is kept with the `leaving` class until
 * its animation ends. The states come from the elements' own styles
 * (`enterFrom`, `leaveTo`).
 */
export function Presence({ children, wait = false, initial = true }: PresenceProps) {
  const present = Children.toArray(children).filter(isValidElement) as Animated[];
  const [leaving, setLeaving] = useState<{ element: Animated; index: number }[]>([]);
  const shown = useRef<Animated[]>([]);
  const firstKeys = useRef<Set<Key> | null>(null);
  if (firstKeys.current === null) firstKeys.current = new Set(initial ? [] : present.map(keyOf));

  // What the last commit showed, to know what left since.
  const presentKeys = new Set(present.map(keyOf));
  const departed = animationsRun()
    ? shown.current.flatMap((element, index) =>
        presentKeys.has(keyOf(element)) || leaving.some((entry) => keyOf(entry.element) === keyOf(element)) ? [] : [{ element, index }],
      )
    : [];
  const current = [...leaving.filter((entry) => !presentKeys.has(keyOf(entry.element))), ...departed];

  useLayoutEffect(() => {
    shown.current = present;
    // One that comes back after leaving makes its entrance again.
    for (const { element } of departed) firstKeys.current?.delete(keyOf(element));
    if (departed.length > 0 || current.length !== leaving.length) setLeaving(current);
  });

  const finish = (key: Key) => setLeaving((list) => list.filter((entry) => keyOf(entry.element) !== key));
  const leavingKeys = leaving.map((entry) => keyOf(entry.element)).join(' ');
  useEffect(() => {
    if (leavingKeys === '') return;
    const timer = setTimeout(() => setLeaving([]), leaveDeadlineMs);
    return () => clearTimeout(timer);
  }, [leavingKeys]);

  const entering = wait && current.length > 0 ? [] : present;
  const rendered: ReactNode[] = entering.map((element) =>
    firstKeys.current?.has(keyOf(element)) ? element : cloneElement(element, { className: withClass(element, 'enter') }),
  );
  for (const { element, index } of current) {
    const key = keyOf(element);
    const leavingElement = cloneElement(element, {
      className: withClass(element, 'leaving'),
      onAnimationEnd: (event: AnimationEvent) => {
        if (event.target === event.currentTarget && event.animationName === 'leave') finish(key);
      },
    });
    rendered.splice(Math.min(index, rendered.length), 0, leavingElement);
  }
  return <>{rendered}</>;
}
