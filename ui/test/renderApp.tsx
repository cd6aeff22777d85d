import * as RadixTooltip from '@radix-ui/react-tooltip';
import { QueryClient, QueryClientProvider } from '@tanstack/react-query';
import { render } from '@testing-library/react';
import type { ComponentType, ReactNode } from 'react';
import { I18nextProvider } from 'react-i18next';
import { createMemoryRouter, RouterProvider } from 'react-router-dom';
import { routes } from '../app/composition';
import { failUnloadedReadsWhileOffline } from '../api/unloadedReads';
import type { Me } from '../api/records';
import { i18n } from '../i18n/translator';
import { signedOutViewer, ViewerProvider } from '../shell/viewer';

/** The signed-in frame on an in-memory router, with a fresh result cache. */
export function renderApp(options: {
  entries: string[];
  index?: number;
  me?: Me | null;
  /** Placed around the router, where the application wraps its own. */
  wrapper?: ComponentType<{ children: ReactNode }>;
}) {
  const router = createMemoryRouter(routes, {
    initialEntries: options.entries,
    initialIndex: options.index ?? options.entries.length - 1,
  });
  const queryClient = new QueryClient({ defaultOptions: { queries: { retry: false } } });
  failUnloadedReadsWhileOffline(queryClient);
  const viewer = { ...signedOutViewer, me: options.me ?? null };
  const view = render(
    <I18nextProvider i18n={i18n}>
      <QueryClientProvider client={queryClient}>
        <RadixTooltip.Provider>
          <ViewerProvider viewer={viewer}>
            <RouterProvider router={router} />
          </ViewerProvider>
        </RadixTooltip.Provider>
      </QueryClientProvider>
    </I18nextProvider>,
    { wrapper: options.wrapper },
  );
  return { ...view, router, queryClient };
}

export function userWith(...permissions: string[]): Me {
  return {
    user: { id: 'u1', discordId: '1', username: 'zoe', displayName: 'Zoé Vasseur', avatarUrl: null, locale: 'fr' },
    roles: [{ id: 'r1', roleKey: 'staff', roleName: 'Staff', permissions, serverId: null, serverName: null }],
  };
}

export function serverFixture(id: string, slug: string, name = slug) {
  return {
    id,
    slug,
    name,
    tagline: null,
    bannerUrl: null,
    logoUrl: null,
    accessType: 'FREE_ACCESS',
    status: 'ONLINE',
    playersOnline: 3,
    playersMax: 64,
    isPrivate: false,
    playerState: { kind: 'READY' },
    unreadPatchNotes: 0,
  };
}
