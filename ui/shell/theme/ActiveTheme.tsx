import { createContext, useContext } from 'react';
import type { FrameServer } from '../frame';
import type { Theme } from './themeTypes';

export interface ActiveTheme {
  theme: Theme;
  activeServer: FrameServer | undefined;
  servers: readonly FrameServer[];
  /** False while the server list, hence the theme, is still loading. */
  settled: boolean;
}

export const ActiveThemeContext = createContext<ActiveTheme | null>(null);

export function useActiveTheme(): ActiveTheme {
  const value = useContext(ActiveThemeContext);
  if (!value) throw new Error('useActiveTheme outside RootLayout');
  return value;
}

/** Outside the signed-in layout (tests, sign-in) nothing owns the chrome. */
export function useOwnsChrome(): boolean {
  return useContext(ActiveThemeContext)?.theme.ownsChrome ?? false;
}
