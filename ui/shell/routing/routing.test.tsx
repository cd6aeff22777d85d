import { act, screen, waitFor, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { http, HttpResponse } from 'msw';
import { beforeEach, describe, expect, it, vi } from 'vitest';
import { apiBaseUrl } from '../../config/buildSettings';
import { renderApp, serverFixture, userWith } from '../../test/renderApp';
import { server } from '../../test/server';
import { uiStore } from '../uiStore';
import { canGoBack, canGoForward, nextHistoryPosition, type HistoryPosition, type NavigationKind } from './historyBounds';

function serveServers(list: unknown[]) {
  server.use(http.get(`${apiBaseUrl}/servers`, () => HttpResponse.json(list)));
}

beforeEach(() => {
  uiStore.setState({ sidebarCollapsed: false, favoriteServerIds: [], activeServerSlug: null, friendsOverlayOpen: false });
});

describe('route table', () => {
  it('says an unknown path leads nowhere and offers the way home', async () => {
    serveServers([]);
    const { router } = renderApp({ entries: ['/somewhere/else'] });
    expect(await screen.findByRole('heading', { name: 'Page introuvable' })).toBeInTheDocument();
    await userEvent.click(screen.getByRole('link', { name: "Retour à l'accueil" }));
    await waitFor(() => expect(router.state.location.pathname).toBe('/'));
  });

  it('lets the keyboard skip the navigation to the page', async () => {
    serveServers([]);
    renderApp({ entries: ['/servers'] });
    await screen.findByRole('heading', { name: 'Serveurs' });
    await userEvent.tab();
    const skip = screen.getByRole('link', { name: 'Aller au contenu' });
    expect(skip).toHaveFocus();
    await userEvent.keyboard('{Enter}');
    expect(screen.getByRole('main')).toHaveFocus();
  });

  it.each(['/suivi', '/lore', '/lore/ancient-war'])('redirects %s home under the default theme, replacing the entry', async (path) => {
    serveServers([serverFixture('s1', 'horizon')]);
    const { router } = renderApp({ entries: ['/servers', path] });
    await waitFor(() => expect(router.state.location.pathname).toBe('/'));
    expect(router.state.historyAction).toBe('REPLACE');
    await act(() => router.navigate(-1));
    expect(router.state.location.pathname).toBe('/servers');
  });

  it('keeps the themed pages when the active server has its own skin', async () => {
    serveServers([serverFixture('s1', 'horizon'), serverFixture('s2', 'origin', 'Origin')]);
    const { router } = renderApp({ entries: ['/lore'] });
    await waitFor(() => expect(document.documentElement.dataset.theme).toBe('crimson'));
    expect(router.state.location.pathname).toBe('/lore');
    expect(screen.getByRole('navigation', { name: 'Navigation' })).toBeInTheDocument();
  });

  it("shows the skin's own home instead of a placeholder", async () => {
    serveServers([serverFixture('s1', 'horizon', 'Horizon'), serverFixture('s2', 'origin', 'Origin')]);
    renderApp({ entries: ['/'] });
    await waitFor(() => expect(document.documentElement.dataset.theme).toBe('crimson'));
    expect(await screen.findByRole('img', { name: 'Origin' })).toBeInTheDocument();
    expect(screen.queryByText('Bientôt disponible')).not.toBeInTheDocument();
  });
});

describe('navigation entries', () => {
  it('shows every customs entry and the awaiting count to admin:*', async () => {
    serveServers([]);
    server.use(http.get(`${apiBaseUrl}/staff/tickets/summary`, () => HttpResponse.json({ awaiting: 120 })));
    renderApp({ entries: ['/'], me: userWith('admin:*') });
    expect(await screen.findByRole('link', { name: 'Candidatures' })).toHaveAttribute('href', '/customs/applications');
    expect(screen.getByRole('link', { name: 'Entretiens' })).toBeInTheDocument();
    const customsTickets = await screen.findByRole('link', { name: /Tickets.*99\+/ });
    expect(customsTickets).toHaveAttribute('href', '/customs/tickets');
  });

  it('shows reviewers the applications and interviews only, without asking for the ticket summary', async () => {
    serveServers([]);
    const summary = vi.fn(() => HttpResponse.json({ awaiting: 1 }));
    server.use(http.get(`${apiBaseUrl}/staff/tickets/summary`, summary));
    renderApp({ entries: ['/'], me: userWith('whitelist:review') });
    expect(await screen.findByRole('link', { name: 'Candidatures' })).toBeInTheDocument();
    expect(screen.getByRole('link', { name: 'Entretiens' })).toBeInTheDocument();
    expect(screen.getAllByRole('link', { name: 'Tickets' }).map((link) => link.getAttribute('href'))).toEqual(['/tickets']);
    expect(summary).not.toHaveBeenCalled();
  });

  it('shows no customs section to players and marks the current entry', async () => {
    serveServers([]);
    renderApp({ entries: ['/rules/42'], me: userWith('launcher:access') });
    expect(await screen.findByRole('link', { name: 'Règlement' })).toHaveAttribute('aria-current', 'page');
    expect(screen.getByRole('link', { name: 'Accueil' })).not.toHaveAttribute('aria-current');
    expect(screen.queryByText('Espace douanier')).toBeNull();
  });

  it('lists favourites that match a server and keeps the others stored', async () => {
    serveServers([serverFixture('s1', 'horizon', 'Horizon')]);
    uiStore.setState({ favoriteServerIds: ['gone', 's1'], activeServerSlug: 'horizon' });
    renderApp({ entries: ['/'] });
    const sidebar = await screen.findByRole('navigation', { name: 'Navigation principale' });
    // The home page lists the server too: look in the sidebar only.
    expect(await within(sidebar).findByRole('link', { name: /Horizon/ })).toHaveAttribute('href', '/servers/horizon');
    expect(uiStore.getState().favoriteServerIds).toEqual(['gone', 's1']);
  });
});

describe('back and forward', () => {
  it.each<[string, HistoryPosition, number, NavigationKind, HistoryPosition]>([
    ['a new entry drops what lay ahead', { index: 1, maxIndex: 3 }, 2, 'PUSH', { index: 2, maxIndex: 2 }],
    ['going back keeps the maximum', { index: 3, maxIndex: 3 }, 2, 'POP', { index: 2, maxIndex: 3 }],
    ['going forward past it raises it', { index: 2, maxIndex: 2 }, 3, 'POP', { index: 3, maxIndex: 3 }],
    ['replacing keeps what lies ahead', { index: 1, maxIndex: 2 }, 1, 'REPLACE', { index: 1, maxIndex: 2 }],
  ])('%s', (_, previous, index, kind, expected) => {
    expect(nextHistoryPosition(previous, index, kind)).toEqual(expected);
  });

  it('enables the buttons by position in the history', async () => {
    serveServers([]);
    const { router } = renderApp({ entries: ['/'] });
    const back = await screen.findByRole('button', { name: 'Précédent' });
    const forward = screen.getByRole('button', { name: 'Suivant' });
    expect(back).toBeDisabled();
    expect(forward).toBeDisabled();
    await act(() => router.navigate('/servers'));
    await act(() => router.navigate('/rules'));
    await act(() => router.navigate(-1));
    await waitFor(() => expect(screen.getByRole('button', { name: 'Suivant' })).toBeEnabled());
    expect(screen.getByRole('button', { name: 'Précédent' })).toBeEnabled();
    await act(() => router.navigate('/tickets'));
    await waitFor(() => expect(screen.getByRole('button', { name: 'Suivant' })).toBeDisabled());
    expect(canGoBack({ index: 0, maxIndex: 2 })).toBe(false);
    expect(canGoForward({ index: 1, maxIndex: 2 })).toBe(true);
  });
});
