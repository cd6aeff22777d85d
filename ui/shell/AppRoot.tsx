import * as RadixTooltip from '@radix-ui/react-tooltip';
import { QueryClientProvider, type QueryClient } from '@tanstack/react-query';
import { useState, type ComponentType, type ReactNode } from 'react';
import { I18nextProvider } from 'react-i18next';
import { createHashRouter, RouterProvider, type RouteObject } from 'react-router-dom';
import { queryClient as sharedQueryClient } from '../api/queryClient';
import { i18n } from '../i18n/translator';
import { useCloseToTray } from './window/closeToTray';

type Wrapper = ComponentType<{ children: ReactNode }>;

const PassThrough: Wrapper = ({ children }) => <>{children}</>;

interface AppRootProps {
  /** The route table, its pages children of the signed-in frame. */
  routes: RouteObject[];
  queryClient?: QueryClient;
  /** Automatic update checks with their prompt; active on the sign-in screen too. */
  UpdateWrapper?: Wrapper;
  /** Shows the application only to a signed-in user. */
  AuthGate?: Wrapper;
}

export function AppRoot({ routes, queryClient = sharedQueryClient, UpdateWrapper = PassThrough, AuthGate = PassThrough }: AppRootProps) {
  useCloseToTray();
  const [router] = useState(() => createHashRouter(routes));
  return (
    <I18nextProvider i18n={i18n}>
      <QueryClientProvider client={queryClient}>
        <RadixTooltip.Provider delayDuration={300}>
          <UpdateWrapper>
            <AuthGate>
              <RouterProvider router={router} />
            </AuthGate>
          </UpdateWrapper>
        </RadixTooltip.Provider>
      </QueryClientProvider>
    </I18nextProvider>
  );
}
