import { screen, waitFor } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { http, HttpResponse } from 'msw';
import { describe, expect, it } from 'vitest';
import { apiBaseUrl } from '../config/buildSettings';
import { renderApp } from '../test/renderApp';
import { server } from '../test/server';

const failure = (status: number) => HttpResponse.json({ error: status === 404 ? 'not_found' : 'internal', message: 'Erreur interne du service' }, { status });

// What the frame reads around every page, answered so that only the page's own read fails.
const frameReads = [
  http.get(`${apiBaseUrl}/servers`, () => HttpResponse.json([])),
  http.get(`${apiBaseUrl}/launcher/appearance`, () => HttpResponse.json({ backgroundUrl: null })),
];

// Each page's own read fails once; the page must offer a way to try again, and the retry must load it.
const pages = [
  { entry: '/shop', path: '/shop', answer: () => HttpResponse.json({ packs: [], servers: [] }), loaded: "Aucun pack disponible pour l'instant." },
  { entry: '/tickets', path: '/tickets', answer: () => HttpResponse.json([]), loaded: "Aucun ticket pour l'instant" },
  { entry: '/shop/history', path: '/me/wallet/transactions', answer: () => HttpResponse.json({ items: [], nextCursor: null }), loaded: "Aucun mouvement pour l'instant" },
];

describe('a page whose read failed', () => {
  it.each(pages)('$entry offers a retry that loads it', async ({ entry, path, answer, loaded }) => {
    let fail = true;
    let calls = 0;
    server.use(
      ...frameReads,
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

  it('says a missing ticket is missing, with nothing to retry', async () => {
    server.use(...frameReads, http.get(`${apiBaseUrl}/tickets/:id`, () => failure(404)));
    renderApp({ entries: ['/tickets/tkt-404'] });
    expect(await screen.findByText('Ticket introuvable.', undefined, { timeout: 10_000 })).toBeInTheDocument();
    expect(screen.queryByRole('button', { name: 'Réessayer' })).toBeNull();
  });
});
