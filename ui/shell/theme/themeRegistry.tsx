import type { ReactNode } from 'react';
import { HomePage } from '../../servers/HomePage';
import { DefaultShell } from '../layout/DefaultShell';
import { PlaceholderPage } from '../routing/PlaceholderPage';
import { railWidth } from '../themed/ThemedRail';
import { ThemedShell } from '../themed/ThemedShell';
import { themeIdFor, themedSlugs } from './activeServer';
import type { Theme } from './themeTypes';

/** Full-bleed routes start under the rail; a stand-in page keeps clear of it. */
function ClearOfRail({ children }: { children: ReactNode }) {
  return (
    <div className="flex h-full flex-col" style={{ paddingLeft: railWidth }}>
      {children}
    </div>
  );
}

function FullBleedPlaceholder({ titleKey }: { titleKey: string }) {
  return (
    <ClearOfRail>
      <PlaceholderPage titleKey={titleKey} />
    </ClearOfRail>
  );
}

export const themes: Record<Theme['id'], Theme> = {
  kestrova: { id: 'kestrova', Shell: DefaultShell, pages: {}, ownsChrome: false },
  crimson: {
    id: 'crimson',
    Shell: ThemedShell,
    // The themed pages arrive with the content pages; until then the home lists
    // the player's servers and the others show the placeholder.
    pages: {
      home: () => (
        <ClearOfRail>
          <HomePage />
        </ClearOfRail>
      ),
      shop: () => <FullBleedPlaceholder titleKey="nav.shop" />,
      suivi: () => <FullBleedPlaceholder titleKey="bc.nav.suivi" />,
      lore: () => <FullBleedPlaceholder titleKey="bc.nav.lore" />,
      loreEntry: () => <FullBleedPlaceholder titleKey="bc.nav.lore" />,
    },
    ownsChrome: true,
  },
};

export const defaultTheme: Theme = themes.kestrova;

/** Server slug → theme; every slug without a skin of its own gets the default theme. */
export const themeRegistry = {
  slugs: themedSlugs,
  forSlug(slug: string | null | undefined): Theme {
    return themes[themeIdFor(slug ?? undefined, null)];
  },
  resolve(activeServerSlug: string | undefined, storedSlug: string | null): Theme {
    return themes[themeIdFor(activeServerSlug, storedSlug)];
  },
};
