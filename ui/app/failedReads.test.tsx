import { screen, waitFor } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { http, HttpResponse } from 'msw';
import { describe, expect, it } from 'vitest';
import { apiBaseUrl } from '../config/buildSettings';
import { uiStore } from '../shell/uiStore';
import { renderApp, serverFixture } from '../test/renderApp';
import { server } from '../test/server';

const failure = (status: number) => HttpResponse.json({ error: status === 404 ? 'not_found' : 'internal', message: 'Erreur interne du service' }, { status });

// What the frame reads around every page, answered so that only the page's own read fails.
// With Origin RP active, pages that the server's skin dresses show their themed form.
const frameReadsWith = (servers: unknown[]) => [
  http.get(`${apiBaseUrl}/servers`, () => HttpResponse.json(servers)),
  http.get(`${apiBaseUrl}/launcher/appearance`, () => HttpResponse.json({ loginImageUrl: null, loginImageFocusX: 50, loginImageFocusY: 50 })),
];
const frameReads = frameReadsWith([]);
const themedFrameReads = frameReadsWith([serverFixture('s1', 'origin', 'Origin RP')]);

// Each page's own read fails once; the page must offer a way to try again, and the retry must load it.
const pages = [
  { entry: '/shop', skin: 'default', path: '/shop', answer: () => HttpResponse.json({ packs: [], servers: [] }), loaded: "Aucun pack disponible pour l'instant." },
  { entry: '/shop', skin: 'themed', path: '/shop', answer: () => HttpResponse.json({ packs: [], servers: [] }), loaded: "Aucun pack disponible pour l'instant." },
  { entry: '/tickets', skin: 'default', path: '/tickets', answer: () => HttpResponse.json([]), loaded: "Aucun ticket pour l'instant" },
  { entry: '/shop/history', skin: 'default', path: '/me/wallet/transactions', answer: () => HttpResponse.json({ items: [], nextCursor: null }), loaded: "Aucun mouvement pour l'instant" },
];

describe('a page whose read failed', () => {
  it.each(pages)('$entry ($skin skin) offers a retry that loads it', async ({ entry, skin, path, answer, loaded }) => {
    let fail = true;
    let calls = 0;
    uiStore.setState({ activeServerSlug: skin === 'themed' ? 'origin' : null });
    server.use(
      ...(skin === 'themed' ? themedFrameReads : frameReads),
      http.get(`${apiBaseUrl}${path}`, () => {
        calls += 1;
        return fail ? failure(500) : answer();
      }),
    );
    renderApp({ entries: [entry] });
    const retry = await screen.findByRole('button', { name: 'Réessayer' }, { timeout: 10_000 });
    expect(screen.getByText('Erreur interne du service')).toBeInTheDocument();
    fail = false;
    const before = calls;
    await userEvent.click(retry);
    await waitFor(() => expect(screen.queryByRole('button', { name: 'Réessayer' })).toBeNull());
    expect(calls).toBeGreaterThan(before);
    expect(screen.queryByText('Erreur interne du service')).toBeNull();
    expect(screen.getAllByText(loaded, { exact: false }).length).toBeGreaterThan(0);
  });

  it.each([
    { what: 'a missing ticket says it is missing', entry: '/tickets/tkt-404', path: '/tickets/:id', status: 404, shown: 'Ticket introuvable.' },
    { what: 'a refused read says why', entry: '/tickets', path: '/tickets', status: 403, shown: "Tu n'as pas accès à cette ressource." },
  ])('$what, with nothing to retry', async ({ entry, path, status, shown }) => {
    server.use(
      ...frameReads,
      http.get(`${apiBaseUrl}${path}`, () => HttpResponse.json({ error: status === 404 ? 'not_found' : 'forbidden', message: shown }, { status })),
    );
    uiStore.setState({ activeServerSlug: null });
    renderApp({ entries: [entry] });
    expect(await screen.findByText(shown, undefined, { timeout: 10_000 })).toBeInTheDocument();
    expect(screen.queryByRole('button', { name: 'Réessayer' })).toBeNull();
  });
});

describe('the notification list whose read failed', () => {
  it('says so and offers a retry that loads it', async () => {
    let fail = true;
    server.use(
      ...frameReads,
      http.get(`${apiBaseUrl}/tickets`, () => HttpResponse.json([])),
      http.get(`${apiBaseUrl}/notifications`, () =>
        fail ? failure(500) : HttpResponse.json({ items: [], nextCursor: null, unreadCount: 0 }),
      ),
    );
    uiStore.setState({ activeServerSlug: null });
    renderApp({ entries: ['/tickets'] });
    await userEvent.click(await screen.findByRole('button', { name: 'Notifications' }, { timeout: 10_000 }));
    expect(await screen.findByText('Impossible de charger les notifications.', undefined, { timeout: 10_000 })).toBeInTheDocument();
    fail = false;
    await userEvent.click(screen.getByRole('button', { name: 'Réessayer' }));
    expect(await screen.findByText('Aucune notification')).toBeInTheDocument();
    expect(screen.queryByText('Impossible de charger les notifications.')).toBeNull();
  });
});
