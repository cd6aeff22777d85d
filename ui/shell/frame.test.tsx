import * as RadixTooltip from '@radix-ui/react-tooltip';
import { QueryClient, QueryClientProvider } from '@tanstack/react-query';
import { render, screen } from '@testing-library/react';
import { useEffect } from 'react';
import { I18nextProvider } from 'react-i18next';
import { createMemoryRouter, RouterProvider } from 'react-router-dom';
import { describe, expect, it, vi } from 'vitest';
import { i18n } from '../i18n/translator';
import { serverFixture, userWith } from '../test/renderApp';
import type { Frame, FrameServer } from './frame';
import { PageHeader } from './layout/PageHeader';
import { RootLayout } from './RootLayout';
import { ThemedPage } from './routing/ThemedPage';
import { createThemeRegistry } from './theme/themeRegistry';
import { signedOutViewer, ViewerProvider } from './viewer';

/** The signed-in frame with features that exist only in this test. */
function renderFrame(servers: FrameServer[], taskLifetime: (event: string) => void) {
  const frame: Frame = {
    useServers: () => ({ data: servers, isPending: false }),
    themes: createThemeRegistry({ crimson: { home: () => <PageHeader title="Accueil du thème" /> } }),
    overlays: [() => <aside aria-label="Panneau flottant" />],
    headerItems: [() => <button type="button">Cloche</button>],
    backgroundTasks: [
      function Task() {
        useEffect(() => {
          taskLifetime('started');
          return () => taskLifetime('stopped');
        }, []);
        return null;
      },
    ],
  };
  const page = <ThemedPage page="home" fallback={<PageHeader title="Accueil général" />} />;
  const router = createMemoryRouter([{ path: '/', element: <RootLayout frame={frame} />, children: [{ index: true, element: page }] }]);
  return render(
    <I18nextProvider i18n={i18n}>
      <QueryClientProvider client={new QueryClient()}>
        <RadixTooltip.Provider>
          <ViewerProvider viewer={{ ...signedOutViewer, me: userWith() }}>
            <RouterProvider router={router} />
          </ViewerProvider>
        </RadixTooltip.Provider>
      </QueryClientProvider>
    </I18nextProvider>,
  );
}

describe('frame', () => {
  it.each([
    { skin: 'the default layout', slug: 'horizon', title: 'Accueil général' },
    { skin: 'the themed skin', slug: 'origin', title: 'Accueil du thème' },
  ])('draws what features registered under $skin, and runs their tasks while mounted', async ({ slug, title }) => {
    const taskLifetime = vi.fn();
    const view = renderFrame([serverFixture('s1', slug) as FrameServer], taskLifetime);
    expect(await screen.findByRole('heading', { name: title })).toBeInTheDocument();
    expect(screen.getByRole('complementary', { name: 'Panneau flottant' })).toBeInTheDocument();
    expect(screen.getAllByRole('button', { name: 'Cloche' })).toHaveLength(1);
    expect(taskLifetime.mock.calls).toEqual([['started']]);
    view.unmount();
    expect(taskLifetime.mock.calls).toEqual([['started'], ['stopped']]);
  });
});
