import { act, screen, waitFor, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { http, HttpResponse } from 'msw';
import { describe, expect, it } from 'vitest';
import { apiBaseUrl } from '../config/buildSettings';
import { renderApp, serverFixture } from '../test/renderApp';
import { server } from '../test/server';

const offlineTitle = 'Serveur Kestrova injoignable';

describe('service outage during a session', () => {
  it('keeps the page, marks live data as last known, and recovers when the service answers again', async () => {
    let serviceUp = true;
    let listRequests = 0;
    const down = () => HttpResponse.error();
    server.use(
      http.get(`${apiBaseUrl}/servers`, () => {
        listRequests += 1;
        return serviceUp ? HttpResponse.json([serverFixture('s1', 'alpha', 'Alpha')]) : down();
      }),
      http.get(`${apiBaseUrl}/launcher/appearance`, () => (serviceUp ? HttpResponse.json({ loginImageUrl: null, loginImageFocusX: 50, loginImageFocusY: 50 }) : down())),
    );
    const { queryClient } = renderApp({ entries: ['/servers'] });
    const [card] = await screen.findAllByRole('article');
    const players = within(card!).getByText('3/64 joueurs');
    expect(players.closest('[data-stale]')).toBeNull();

    serviceUp = false;
    await act(() => queryClient.refetchQueries());
    expect(await screen.findByText(offlineTitle)).toBeInTheDocument();
    // Still there, but no longer presented as live.
    expect(within(card!).getByText('3/64 joueurs').closest('[data-stale]')).not.toBeNull();
    expect(screen.queryByText('Impossible de charger ces données.')).toBeNull();

    await userEvent.click(within(screen.getByRole('status')).getByRole('button', { name: 'Réessayer' }));
    expect(screen.getByText(offlineTitle)).toBeInTheDocument();

    serviceUp = true;
    const before = listRequests;
    await userEvent.click(within(screen.getByRole('status')).getByRole('button', { name: 'Réessayer' }));
    await waitFor(() => expect(screen.queryByText(offlineTitle)).toBeNull());
    // Back online, what went stale is fetched again without a reload.
    await waitFor(() => expect(listRequests).toBeGreaterThan(before));
    await waitFor(() => expect(within(card!).getByText('3/64 joueurs').closest('[data-stale]')).toBeNull());
  });

  it('offers a retry on a failed page, which loads it once the service answers', async () => {
    let fail = true;
    server.use(
      http.get(`${apiBaseUrl}/servers`, () => HttpResponse.json([])),
      http.get(`${apiBaseUrl}/servers/:slug`, () =>
        fail ? HttpResponse.json({ error: 'internal', message: 'Erreur interne' }, { status: 500 }) : HttpResponse.json({ error: 'not_found', message: 'x' }, { status: 404 }),
      ),
    );
    renderApp({ entries: ['/servers/origin'] });
    expect(await screen.findByText('Impossible de charger ces données.')).toBeInTheDocument();
    fail = false;
    await userEvent.click(screen.getByRole('button', { name: 'Réessayer' }));
    expect(await screen.findByText("Ce serveur n'existe pas ou n'est plus disponible.")).toBeInTheDocument();
  });

  it('shows a page first opened during the outage as waiting for the service, not loading, and fills it in once the service answers', async () => {
    let serviceUp = true;
    const down = () => HttpResponse.error();
    server.use(
      http.get(`${apiBaseUrl}/servers`, () => (serviceUp ? HttpResponse.json([serverFixture('s1', 'alpha', 'Alpha')]) : down())),
      http.get(`${apiBaseUrl}/launcher/appearance`, () => (serviceUp ? HttpResponse.json({ loginImageUrl: null, loginImageFocusX: 50, loginImageFocusY: 50 }) : down())),
      http.get(`${apiBaseUrl}/patch-notes`, () => (serviceUp ? HttpResponse.json({ items: [], total: 0, page: 1, pageSize: 48 }) : down())),
    );
    const { queryClient, router } = renderApp({ entries: ['/servers'] });
    await screen.findAllByRole('article');
    serviceUp = false;
    await act(() => queryClient.refetchQueries());
    expect(await screen.findByText(offlineTitle)).toBeInTheDocument();

    // Opened while nothing answers: the page waits for the service, and the window's one notice says why.
    await act(() => router.navigate('/patch-notes'));
    expect(await screen.findByText("Cette page s'affichera dès que le serveur Kestrova répondra.")).toBeInTheDocument();
    expect(screen.queryByText('Aucune patch note pour ce filtre.')).toBeNull();
    expect(screen.getAllByRole('button', { name: 'Réessayer' })).toHaveLength(1);

    serviceUp = true;
    await userEvent.click(within(screen.getByRole('status')).getByRole('button', { name: 'Réessayer' }));
    expect(await screen.findByText('Aucune patch note pour ce filtre.')).toBeInTheDocument();
    await waitFor(() => expect(screen.queryByText(offlineTitle)).toBeNull());
  });
});
