import type { ComponentType, ReactNode } from 'react';

export type ThemePageName = 'home' | 'shop' | 'suivi' | 'lore' | 'loreEntry';

export interface Theme {
  /** Written to the document element's data-theme; the style sheet keys on it. */
  id: 'kestrova' | 'crimson';
  Shell: ComponentType<{ children: ReactNode }>;
  pages: Partial<Record<ThemePageName, ComponentType>>;
  /** The layout draws its own window chrome; page headers show only their content. */
  ownsChrome: boolean;
}
