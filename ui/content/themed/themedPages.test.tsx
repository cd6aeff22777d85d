import { configure, screen, waitFor, within } from '@testing-library/react';
import { http, HttpResponse } from 'msw';
import { beforeEach, describe, expect, it, vi } from 'vitest';
import { apiBaseUrl } from '../../config/buildSettings';
import { uiStore } from '../../shell/uiStore';
import { renderApp, serverFixture } from '../../test/renderApp';
import { server } from '../../test/server';
import { noteFixture, pageOf } from '../testNotes';
import { requirementTiersFor } from './requirements';

configure({ asyncUtilTimeout: 4000 });
vi.setConfig({ testTimeout: 20_000 });

function serve(servers: unknown[], notes: ReturnType<typeof noteFixture>[]) {
  const queries: string[] = [];
  server.use(
    http.get(`${apiBaseUrl}/servers`, () => HttpResponse.json(servers)),
    http.get(`${apiBaseUrl}/patch-notes`, ({ request }) => {
      queries.push(new URL(request.url).search);
      return HttpResponse.json(pageOf(notes));
    }),
  );
  return queries;
}

const origin = { ...serverFixture('s1', 'origin', 'Origin RP'), playersOnline: 87, playersMax: 128 };

beforeEach(() => {
  uiStore.setState({ activeServerSlug: 'origin', favoriteServerIds: [], sidebarCollapsed: false, friendsOverlayOpen: false });
});

describe('themed home', () => {
  it("shows the active server's logo, players, play button and newest notes, keeping three tiles", async () => {
    const queries = serve([origin], [noteFixture('maj', { version: '2.4' }), noteFixture('fete', { title: 'Carnaval', isRead: true })]);
    renderApp({ entries: ['/'] });
    expect(await screen.findByRole('img', { name: 'Origin RP' })).toBeInTheDocument();
    expect(screen.getByText('87').closest('p')).toHaveTextContent('87/128 en ligne');
    expect(screen.getByRole('button', { name: /Jouer/ })).toBeInTheDocument();
    const update = await screen.findByRole('link', { name: /MAJ 2\.4/ });
    expect(update).toHaveAttribute('href', '/patch-notes/maj');
    expect(within(update).getByLabelText('Nouveau')).toBeInTheDocument();
    const party = screen.getByRole('link', { name: 'Carnaval' });
    expect(within(party).queryByLabelText('Nouveau')).toBeNull();
    expect(screen.getAllByTestId('empty-note-tile')).toHaveLength(1);
    expect(queries).toContain('?pageSize=3&scope=s1');
    const heroNavigation = within(document.querySelector('section nav') as HTMLElement);
    expect(heroNavigation.getByRole('link', { name: 'Accueil' })).toHaveAttribute('aria-current', 'page');
    expect(heroNavigation.getByRole('link', { name: 'Patch note' })).not.toHaveAttribute('aria-current');
    // The footer links only the entries that lead somewhere.
    const footer = within(document.querySelector('footer') as HTMLElement);
    expect(footer.getAllByRole('link').map((link) => link.getAttribute('href'))).toEqual(['/patch-notes', '/tickets/new']);
    expect(footer.getByText('À propos').closest('a')).toBeNull();
  });

  it('without an active server shows "Rezari", no badge or play button, and notes of any scope', async () => {
    const queries = serve([], [noteFixture('a'), noteFixture('b'), noteFixture('c')]);
    renderApp({ entries: ['/'] });
    await waitFor(() => expect(document.documentElement.dataset.theme).toBe('crimson'));
    expect(await screen.findByRole('img', { name: 'Rezari' })).toBeInTheDocument();
    await waitFor(() => expect(screen.getAllByRole('link', { name: /^Note / })).toHaveLength(3));
    expect(queries.every((query) => query === '?pageSize=3')).toBe(true);
    expect(screen.queryByText(/en ligne/)).toBeNull();
    expect(screen.queryByRole('button', { name: /Jouer/ })).toBeNull();
    expect(screen.queryAllByTestId('empty-note-tile')).toHaveLength(0);
  });

  it('names a server that is not online by its status', async () => {
    serve([{ ...origin, status: 'MAINTENANCE', playerState: { kind: 'MAINTENANCE', message: null } }], []);
    renderApp({ entries: ['/'] });
    expect(await screen.findByText('Maintenance')).toBeInTheDocument();
    expect(screen.queryByText(/87/)).toBeNull();
    expect(screen.getAllByTestId('empty-note-tile')).toHaveLength(3);
  });
});

describe('lore pages', () => {
  it.each(['/lore/spade', '/lore/personne', '/lore/escouade-3'])('sends %s back to the lore list', async (path) => {
    serve([origin], []);
    const { router } = renderApp({ entries: ['/lore', path] });
    await waitFor(() => expect(router.state.location.pathname).toBe('/lore'));
    // The entry was replaced, not pushed.
    expect(router.state.historyAction).toBe('REPLACE');
    expect(await screen.findByRole('heading', { name: 'Lore' })).toBeInTheDocument();
  });

  it('links written entries and leaves the others inert with a "soon" label', async () => {
    serve([origin], []);
    const { router } = renderApp({ entries: ['/lore'] });
    const clover = await screen.findByRole('link', { name: 'Royaume du Trèfle' });
    expect(clover).toHaveAttribute('href', '/lore/clover');
    expect(screen.getByRole('img', { name: 'Royaume du Pique — Bientôt' })).toBeInTheDocument();
    expect(screen.getAllByRole('img', { name: 'Bientôt' })).toHaveLength(7);
    await router.navigate('/lore/clover');
    expect(await screen.findByRole('heading', { name: 'Royaume du Trèfle' })).toBeInTheDocument();
    expect(screen.getByText(/Rezari, sa capitale/)).toBeInTheDocument();
    expect(screen.getByRole('link', { name: 'Retour au lore' })).toHaveAttribute('href', '/lore');
  });
});

describe('system requirements', () => {
  it('come in the interface language, with the same figures', () => {
    const [french, english] = [requirementTiersFor('fr'), requirementTiersFor('en')];
    expect(english.map((tier) => tier.title)).toEqual(['Minimum', 'Recommended', 'High']);
    expect(english[0]?.items.map((item) => item.label)).toContain('Memory');
    expect(english.flatMap((tier) => tier.items.map((item) => item.value)).join(' ')).not.toMatch(/Go|Mémoire|espace|bits\b/);
    expect(english.map((tier) => tier.items.length)).toEqual(french.map((tier) => tier.items.length));
  });
});

