import type { ReactNode } from 'react';
import { Navigate } from 'react-router-dom';
import { useActiveTheme } from '../theme/ActiveTheme';
import type { ThemePageName } from '../theme/themeTypes';

/** The active theme's own page of that name, else the fallback. */
export function ThemedPage({ page, fallback }: { page: ThemePageName; fallback: ReactNode }) {
  const { theme } = useActiveTheme();
  const Page = theme.pages[page];
  return Page ? <Page /> : <>{fallback}</>;
}

export const redirectHome = <Navigate to="/" replace />;
