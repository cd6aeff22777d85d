import { createContext, useContext, useLayoutEffect, useRef, useState, type ReactNode } from 'react';
import { useLocation, useNavigate, useNavigationType } from 'react-router-dom';
import { canGoBack, canGoForward, nextHistoryPosition, type HistoryPosition } from './historyBounds';

interface NavigationHistory {
  canGoBack: boolean;
  canGoForward: boolean;
  back(): void;
  forward(): void;
}

const NavigationHistoryContext = createContext<NavigationHistory>({
  canGoBack: false,
  canGoForward: false,
  back: () => undefined,
  forward: () => undefined,
});

function browserIndex(): number | undefined {
  const state: unknown = typeof window === 'undefined' ? undefined : window.history.state;
  const index = typeof state === 'object' && state !== null ? (state as { idx?: unknown }).idx : undefined;
  return typeof index === 'number' ? index : undefined;
}

/** Tracks the index of each history entry to enable the back and forward buttons. */
export function NavigationHistoryProvider({ children }: { children: ReactNode }) {
  const location = useLocation();
  const kind = useNavigationType();
  const navigate = useNavigate();
  const indexByKey = useRef(new Map<string, number>());
  const [position, setPosition] = useState<HistoryPosition>(() => {
    const index = browserIndex() ?? 0;
    return { index, maxIndex: index };
  });
  const lastKey = useRef(location.key);

  useLayoutEffect(() => {
    if (lastKey.current === location.key) {
      indexByKey.current.set(location.key, position.index);
      return;
    }
    lastKey.current = location.key;
    setPosition((previous) => {
      const known = indexByKey.current.get(location.key);
      const index =
        kind === 'PUSH' ? previous.index + 1 : kind === 'REPLACE' ? previous.index : (known ?? browserIndex() ?? previous.index);
      indexByKey.current.set(location.key, index);
      return nextHistoryPosition(previous, index, kind);
    });
  }, [location.key, kind, position.index]);

  const value: NavigationHistory = {
    canGoBack: canGoBack(position),
    canGoForward: canGoForward(position),
    back: () => void navigate(-1),
    forward: () => void navigate(1),
  };
  return <NavigationHistoryContext.Provider value={value}>{children}</NavigationHistoryContext.Provider>;
}

export function useNavigationHistory(): NavigationHistory {
  return useContext(NavigationHistoryContext);
}
