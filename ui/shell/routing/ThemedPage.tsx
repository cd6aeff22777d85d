import type { ReactNode } from 'react';
import { Navigate } from 'react-router-dom';
import { useActiveTheme } from '../theme/ActiveTheme';
import type { ThemePageName } from '../theme/themeTypes';

/** The active theme's own page of that name, else the fallback. */
export function ThemedPage({ page, fallback }: { page: ThemePageName; fallback: ReactNode }) {
  const { theme, settled } = useActiveTheme();
  const Page = theme.pages[page];
  if (Page) return <Page />;
  // A themed server may still arrive with the list: decide on the fallback only then.
  return settled ? <>{fallback}</> : null;
}

export const redirectHome = <Navigate to="/" replace />;
