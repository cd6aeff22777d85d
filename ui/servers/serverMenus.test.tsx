import { screen, waitFor, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { http, HttpResponse } from 'msw';
import { beforeEach, describe, expect, it } from 'vitest';
import { apiBaseUrl } from '../config/buildSettings';
import { uiStore } from '../shell/uiStore';
import { renderApp, serverFixture } from '../test/renderApp';
import { server } from '../test/server';

beforeEach(() => {
  uiStore.setState({ favoriteServerIds: [], activeServerSlug: null, sidebarCollapsed: false });
  server.use(
    http.get(`${apiBaseUrl}/servers`, () =>
      HttpResponse.json([
        serverFixture('s1', 'alpha', 'Alpha'),
        { ...serverFixture('s2', 'beta', 'Beta'), status: 'MAINTENANCE', playerState: { kind: 'MAINTENANCE', message: null } },
      ]),
    ),
  );
});

describe('server menus', () => {
  it('switches the active server and goes home', async () => {
    const { router } = renderApp({ entries: ['/servers'] });
    await userEvent.click(await screen.findByRole('button', { name: 'Changer de serveur : Alpha' }));
    const menu = await screen.findByRole('menu');
    expect(within(menu).getByText('3/64 en ligne')).toBeInTheDocument();
    expect(within(menu).getByText('Maintenance')).toBeInTheDocument();
    await userEvent.click(within(menu).getByRole('menuitem', { name: /Beta/ }));
    expect(uiStore.getState().activeServerSlug).toBe('beta');
    await waitFor(() => expect(router.state.location.pathname).toBe('/'));
    expect(await screen.findByRole('button', { name: 'Changer de serveur : Beta' })).toBeInTheDocument();
  });

  it('switches from the themed rail too, leaving the themed skin for a server without one', async () => {
    server.use(
      http.get(`${apiBaseUrl}/servers`, () =>
        HttpResponse.json([serverFixture('s2', 'origin', 'Origin'), serverFixture('s1', 'alpha', 'Alpha')]),
      ),
    );
    uiStore.setState({ activeServerSlug: 'origin' });
    const { router } = renderApp({ entries: ['/lore'] });
    await waitFor(() => expect(document.documentElement.dataset.theme).toBe('crimson'));
    await userEvent.click(await screen.findByRole('button', { name: 'Changer de serveur : Origin' }));
    await userEvent.click(within(await screen.findByRole('menu')).getByRole('menuitem', { name: /Alpha/ }));
    expect(uiStore.getState().activeServerSlug).toBe('alpha');
    await waitFor(() => expect(router.state.location.pathname).toBe('/'));
    await waitFor(() => expect(document.documentElement.dataset.theme).not.toBe('crimson'));
    expect(await screen.findByRole('button', { name: 'Changer de serveur : Alpha' })).toBeInTheDocument();
  });

  it('pins and unpins from the card menu', async () => {
    renderApp({ entries: ['/servers'] });
    const [alpha] = await screen.findAllByRole('article');
    await userEvent.click(within(alpha!).getByRole('button', { name: "Plus d'options" }));
    await userEvent.click(await screen.findByRole('menuitem', { name: 'Épingler aux favoris' }));
    expect(uiStore.getState().favoriteServerIds).toEqual(['s1']);
    await userEvent.click(within(alpha!).getByRole('button', { name: "Plus d'options" }));
    await userEvent.click(await screen.findByRole('menuitem', { name: 'Retirer des favoris' }));
    expect(uiStore.getState().favoriteServerIds).toEqual([]);
  });
});
