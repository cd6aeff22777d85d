import type { ComponentType, ReactNode } from 'react';
import { DefaultShell } from '../layout/DefaultShell';
import { PlaceholderPage } from '../routing/PlaceholderPage';
import { railWidth } from '../themed/ThemedRail';
import { ThemedShell } from '../themed/ThemedShell';
import { themeIdFor, themedSlugs } from './activeServer';
import type { Theme, ThemePageName } from './themeTypes';

/** Full-bleed routes start under the rail; a page not drawn for the skin keeps clear of it. */
export function ClearOfRail({ children }: { children: ReactNode }) {
  return (
    <div className="flex h-full flex-col" style={{ paddingLeft: railWidth }}>
      {children}
    </div>
  );
}

function fullBleedPlaceholder(titleKey: string): ComponentType {
  return () => (
    <ClearOfRail>
      <PlaceholderPage titleKey={titleKey} />
    </ClearOfRail>
  );
}

/** Pages the features give a theme, keyed by theme id. */
export type ThemePages = Partial<Record<Theme['id'], Partial<Record<ThemePageName, ComponentType>>>>;

export interface ThemeRegistry {
  slugs: typeof themedSlugs;
  forSlug(slug: string | null | undefined): Theme;
  resolve(activeServerSlug: string | undefined, storedSlug: string | null): Theme;
}

/** Server slug → theme; every slug without a skin of its own gets the default theme. */
export function createThemeRegistry(pages: ThemePages = {}): ThemeRegistry {
  const themes: Record<Theme['id'], Theme> = {
    kestrova: { id: 'kestrova', Shell: DefaultShell, pages: { ...pages.kestrova }, ownsChrome: false },
    crimson: {
      id: 'crimson',
      Shell: ThemedShell,
      // Until a feature draws them, the skin's pages show the placeholder.
      pages: {
        home: fullBleedPlaceholder('nav.home'),
        shop: fullBleedPlaceholder('nav.shop'),
        suivi: fullBleedPlaceholder('bc.nav.suivi'),
        lore: fullBleedPlaceholder('bc.nav.lore'),
        loreEntry: fullBleedPlaceholder('bc.nav.lore'),
        ...pages.crimson,
      },
      ownsChrome: true,
    },
  };
  return {
    slugs: themedSlugs,
    forSlug: (slug) => themes[themeIdFor(slug ?? undefined, null)],
    resolve: (activeServerSlug, storedSlug) => themes[themeIdFor(activeServerSlug, storedSlug)],
  };
}
