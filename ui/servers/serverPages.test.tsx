import { screen, waitFor, within } from '@testing-library/react';
import { http, HttpResponse } from 'msw';
import { describe, expect, it } from 'vitest';
import { apiBaseUrl } from '../config/buildSettings';
import { noteFixture } from '../content/testNotes';
import { renderApp, serverFixture } from '../test/renderApp';
import { server } from '../test/server';

function detail(fields: Record<string, unknown> = {}) {
  return {
    ...serverFixture('s1', 'origin', 'Origin'),
    accessType: 'WHITELIST',
    description: '## Bienvenue\n\nUn serveur **RP**.',
    rulebooks: [
      { id: 'rb1', title: 'Général', version: 4, accepted: true },
      { id: 'rb2', title: 'Origin', version: null, accepted: false },
    ],
    latestPatchNotes: [],
    ...fields,
  };
}

function serveDetail(body: Record<string, unknown>, status = 200) {
  server.use(
    http.get(`${apiBaseUrl}/servers`, () => HttpResponse.json([])),
    http.get(`${apiBaseUrl}/servers/:slug`, () => HttpResponse.json(body, { status })),
  );
}

describe('server detail page', () => {
  it.each([
    [404, { error: 'not_found', message: 'Serveur introuvable' }, "Ce serveur n'existe pas ou n'est plus disponible."],
    [500, { error: 'internal', message: 'Erreur interne' }, 'Impossible de charger ces données.'],
    [200, { ...detail(), playerState: { kind: 'PROMOTED' } }, 'Impossible de charger ces données.'],
  ])('answers %d with its own message', async (status, body, text) => {
    serveDetail(body, status);
    renderApp({ entries: ['/servers/origin'] });
    // Failures other than 404 are tried once more after a second.
    expect(await screen.findByText(text, {}, { timeout: 8000 })).toBeInTheDocument();
  });

  it('shows the hero, the description and the rulebooks', async () => {
    serveDetail(detail({ unreadPatchNotes: 150, status: 'ONLINE', playersOnline: 12, playersMax: 64 }));
    renderApp({ entries: ['/servers/origin'] });
    expect(await screen.findByRole('heading', { name: 'Bienvenue' })).toHaveAttribute('id', 'bienvenue');
    expect(screen.getByRole('heading', { level: 1 })).toHaveTextContent('Origin');
    expect(screen.getByText('12/64 joueurs')).toBeInTheDocument();
    expect(within(screen.getByRole('main')).getByText('En ligne')).toBeInTheDocument();
    const general = screen.getByRole('link', { name: /Général/ });
    expect(general).toHaveAttribute('href', '/rules/rb1');
    expect(general).toHaveTextContent('Version 4');
    expect(general).toHaveTextContent('Accepté');
    expect(screen.getByRole('link', { name: /Origin.*À accepter/ })).not.toHaveTextContent('Version');
    expect(screen.getByRole('link', { name: 'Ma candidature ›' })).toHaveAttribute('href', '/servers/origin/whitelist');
  });

  it('shows its latest patch notes as the patch-note cards, leaving out a malformed one', async () => {
    const { content: _content, ...fresh } = noteFixture('maj-24', { title: 'Mise à jour 2.4', tags: ['FEATURE', 'FIX'] });
    const { content: _read, ...read } = noteFixture('maj-23', { title: 'Mise à jour 2.3', isRead: true });
    serveDetail(detail({ latestPatchNotes: [fresh, read, { id: 'pn-broken', slug: 'broken' }] }));
    renderApp({ entries: ['/servers/origin'] });
    const card = await screen.findByRole('link', { name: /Mise à jour 2\.4/ });
    expect(card).toHaveAttribute('href', '/patch-notes/maj-24');
    for (const text of ['Nouveau', 'Nouveauté', 'Correctif', 'Origin · il y a 2 heures']) expect(within(card).getByText(text)).toBeInTheDocument();
    expect(within(screen.getByRole('link', { name: /Mise à jour 2\.3/ })).queryByText('Nouveau')).toBeNull();
    expect(screen.queryByRole('link', { name: /broken/ })).toBeNull();
  });

  it.each([
    ['a rejection with a date', { kind: 'WHITELIST_REJECTED', retryAvailableAt: '2027-01-05T10:00:00Z' }, 'WHITELIST', 'Nouvelle tentative possible à partir du 05/01', true],
    ['a rejection without a date', { kind: 'WHITELIST_REJECTED', retryAvailableAt: null }, 'WHITELIST', 'Candidature refusée', true],
    ['no application yet', { kind: 'WHITELIST_REQUIRED' }, 'WHITELIST', 'Whitelist requise', false],
    ['a free-access server', { kind: 'READY' }, 'FREE_ACCESS', 'Prêt à jouer', false],
  ])('reads %s under the play button', async (_case, playerState, accessType, line, link) => {
    serveDetail(detail({ playerState, accessType }));
    renderApp({ entries: ['/servers/origin'] });
    expect(await screen.findByText(line)).toBeInTheDocument();
    expect(screen.queryByRole('link', { name: 'Ma candidature ›' }) !== null).toBe(link);
  });
});

describe('servers page and home section', () => {
  it('shows a card per server with its state, and players only when online', async () => {
    server.use(
      http.get(`${apiBaseUrl}/servers`, () =>
        HttpResponse.json([
          { ...serverFixture('s1', 'alpha', 'Alpha'), unreadPatchNotes: 150 },
          { ...serverFixture('s2', 'beta', 'Beta'), status: 'MAINTENANCE', playersOnline: 5, playerState: { kind: 'MAINTENANCE', message: null } },
          { ...serverFixture('s3', 'gamma', 'Gamma'), status: 'MAINTENANCE', isPrivate: true, playerState: { kind: 'MAINTENANCE', message: 'Retour à 21 h' } },
        ]),
      ),
    );
    renderApp({ entries: ['/servers'] });
    const cards = await screen.findAllByRole('article');
    expect(cards).toHaveLength(3);
    const [alpha, beta, gamma] = cards as [HTMLElement, HTMLElement, HTMLElement];
    expect(within(alpha).getByText('3/64 joueurs')).toBeInTheDocument();
    // One keyboard stop to the server's page, not one for the banner and one for the name.
    const tabStops = [...alpha.querySelectorAll('a[href="/servers/alpha"]')].filter((link) => link.getAttribute('tabindex') !== '-1');
    expect(tabStops.map((link) => link.textContent)).toEqual(['Alpha']);
    expect(within(alpha).getByText('99+')).toBeInTheDocument();
    expect(within(beta).queryByText(/joueurs/)).toBeNull();
    expect(within(beta).getByText('En maintenance')).toBeInTheDocument();
    // A cut maintenance message reads whole on hover.
    expect(within(gamma).getByText('Retour à 21 h')).toHaveAttribute('title', 'Retour à 21 h');
    expect(within(gamma).getByText('Privé')).toBeInTheDocument();
    expect(within(gamma).getByRole('button', { name: 'En maintenance' })).toHaveAttribute('aria-disabled', 'true');
  });

  it("shows the sample friends in game on the stand-in's server cards", async () => {
    server.use(
      http.get(`${apiBaseUrl}/servers`, () =>
        HttpResponse.json([serverFixture('srv-origin', 'origin', 'Origin RP'), serverFixture('srv-horizon', 'horizon', 'Horizon')]),
      ),
    );
    renderApp({ entries: ['/servers'] });
    const [origin, horizon] = (await screen.findAllByRole('article')) as [HTMLElement, HTMLElement];
    expect(await within(origin).findByTitle('2 amis jouent ici')).toBeInTheDocument();
    expect(within(horizon).getByTitle('1 ami joue ici')).toBeInTheDocument();
  });

  it('shows empty states and no server switcher without servers', async () => {
    server.use(
      http.get(`${apiBaseUrl}/servers`, () => HttpResponse.json([])),
      // The home page also lists the latest patch notes.
      http.get(`${apiBaseUrl}/patch-notes`, () => HttpResponse.json({ items: [], total: 0, page: 1, pageSize: 8 })),
    );
    const { router } = renderApp({ entries: ['/'] });
    expect(await screen.findByText("Aucun serveur disponible pour l'instant.")).toBeInTheDocument();
    expect(screen.queryByRole('button', { name: /Changer de serveur/ })).toBeNull();
    await router.navigate('/servers');
    await waitFor(() => expect(screen.getByText('Tous les serveurs de la communauté Kestrova')).toBeInTheDocument());
    expect(await screen.findByText("Aucun serveur disponible pour l'instant.")).toBeInTheDocument();
  });

  it('shows only the subtitle when the list cannot be loaded', async () => {
    server.use(http.get(`${apiBaseUrl}/servers`, () => HttpResponse.json({ error: 'internal' }, { status: 500 })));
    renderApp({ entries: ['/servers'] });
    expect(await screen.findByText('Tous les serveurs de la communauté Kestrova')).toBeInTheDocument();
    await waitFor(() => expect(screen.queryByRole('article')).toBeNull());
    expect(screen.queryByText("Aucun serveur disponible pour l'instant.")).toBeNull();
  });
});
