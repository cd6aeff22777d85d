import { act, fireEvent, screen, waitFor, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { http, HttpResponse } from 'msw';
import { describe, expect, it } from 'vitest';
import { apiBaseUrl } from '../config/buildSettings';
import { toastStore } from '../shell/toasts/toastStore';
import { renderApp } from '../test/renderApp';
import { server } from '../test/server';
import type { Rulebook } from './records';

const version = (n: number) => ({ id: `v${n}`, version: n, changelog: n > 1 ? 'Article 4 précisé.' : null, publishedAt: '2026-12-10T09:00:00Z' });

function rulebook(id: string, fields: Partial<Rulebook> = {}): Rulebook {
  return {
    id,
    title: `Règlement ${id}`,
    serverId: null,
    serverName: null,
    currentVersion: version(1),
    accepted: false,
    acceptedAt: null,
    content: '# Titre\n\naaaa\n\n## Sanctions\n\n## Sanctions',
    ...fields,
  };
}

function serveRules(books: Rulebook[]) {
  server.use(
    http.get(`${apiBaseUrl}/servers`, () => HttpResponse.json([])),
    http.get(`${apiBaseUrl}/rules`, () => HttpResponse.json(books.map(({ content: _content, ...summary }) => summary))),
    http.get(`${apiBaseUrl}/rules/:id`, ({ params }) => {
      const found = books.find((book) => book.id === params.id);
      return found ? HttpResponse.json(found) : HttpResponse.json({ error: 'not_found', message: 'Introuvable' }, { status: 404 });
    }),
  );
}

const path = (router: ReturnType<typeof renderApp>['router']) => router.state.location.pathname;

describe('rules page', () => {
  it.each([
    ['the first rulebook still to accept', [rulebook('a', { accepted: true }), rulebook('b'), rulebook('c')], '/rules/b'],
    ['the first rulebook when all are accepted', [rulebook('a', { accepted: true }), rulebook('b', { accepted: true })], '/rules/a'],
  ])('opens %s', async (_case, books, expected) => {
    serveRules(books);
    const { router } = renderApp({ entries: ['/', '/rules'] });
    await waitFor(() => expect(path(router)).toBe(expected));
    // Replaced, not pushed: going back leaves the rules.
    await act(() => router.navigate(-1));
    expect(path(router)).toBe('/');
  });

  it('says so when nothing is published, without redirecting', async () => {
    serveRules([]);
    const { router } = renderApp({ entries: ['/rules'] });
    expect(await screen.findByText("Aucun règlement publié pour l'instant.")).toBeInTheDocument();
    expect(path(router)).toBe('/rules');
  });

  it('shows neither version line nor acceptance bar without a published version', async () => {
    serveRules([rulebook('a', { currentVersion: null, content: 'Bientôt.' })]);
    renderApp({ entries: ['/rules/a'] });
    expect(await screen.findByText('Bientôt.')).toBeInTheDocument();
    expect(screen.queryByText(/^Version/)).toBeNull();
    expect(screen.queryByRole('button', { name: "J'ai lu et j'accepte" })).toBeNull();
  });

  it('lists the contents only beside several headings, with the page ids', async () => {
    serveRules([rulebook('a')]);
    renderApp({ entries: ['/rules/a'] });
    const toc = await screen.findByRole('navigation', { name: 'Sommaire' });
    expect(toc).toHaveTextContent('TitreSanctionsSanctions');
    expect(document.getElementById('sanctions-1')).toHaveTextContent('Sanctions');
  });

  it('offers the contents behind a button of the search bar as well, closed once an entry is chosen', async () => {
    serveRules([rulebook('a')]);
    renderApp({ entries: ['/rules/a'] });
    await userEvent.click(await screen.findByRole('button', { name: 'Sommaire' }));
    const menu = screen.getAllByRole('navigation', { name: 'Sommaire' }).find((nav) => nav.closest('[role="dialog"]'));
    expect(menu).toHaveTextContent('TitreSanctionsSanctions');
    await userEvent.click(within(menu as HTMLElement).getAllByRole('button', { name: 'Sanctions' })[1] as HTMLElement);
    await waitFor(() => expect(screen.getAllByRole('navigation', { name: 'Sommaire' })).toHaveLength(1));
  });

  it('has no contents button beside a single heading', async () => {
    serveRules([rulebook('a', { content: '# Titre\n\nTexte.' })]);
    renderApp({ entries: ['/rules/a'] });
    await screen.findByText('Texte.');
    expect(screen.queryByRole('button', { name: 'Sommaire' })).toBeNull();
  });

  it('counts, steps and clears the search', async () => {
    serveRules([rulebook('a')]);
    renderApp({ entries: ['/rules/a'] });
    const field = await screen.findByRole('searchbox', { name: 'Rechercher dans le règlement' });
    await userEvent.type(field, 'a');
    expect(screen.queryByRole('status')).toBeNull();
    await userEvent.type(field, 'a');
    await waitFor(() => expect(screen.getByRole('status')).toHaveTextContent('1 / 2 résultats'));
    await userEvent.type(field, '{Enter}');
    expect(screen.getByRole('status')).toHaveTextContent('2 / 2 résultats');
    await userEvent.type(field, '{Enter}');
    expect(screen.getByRole('status')).toHaveTextContent('1 / 2 résultats');
    await userEvent.type(field, '{Shift>}{Enter}{/Shift}');
    expect(screen.getByRole('status')).toHaveTextContent('2 / 2 résultats');
    await userEvent.type(field, 'zz');
    await waitFor(() => expect(screen.getByRole('status')).toHaveTextContent('Aucun résultat'));
    expect(screen.getByRole('button', { name: 'Résultat suivant' })).toBeDisabled();
    await userEvent.type(field, '{Escape}');
    expect(field).toHaveValue('');
  });

  it('accepts the version on screen and refreshes the player states', async () => {
    let accepted = false;
    const sent: unknown[] = [];
    let serverReads = 0;
    serveRules([rulebook('a')]);
    server.use(
      http.get(`${apiBaseUrl}/servers`, () => {
        serverReads += 1;
        return HttpResponse.json([]);
      }),
      http.get(`${apiBaseUrl}/rules/a`, () => HttpResponse.json(rulebook('a', accepted ? { accepted, acceptedAt: '2026-12-15T10:00:00Z' } : {}))),
      http.post(`${apiBaseUrl}/rules/a/accept`, async ({ request }) => {
        sent.push(await request.json());
        accepted = true;
        return new HttpResponse(null, { status: 204 });
      }),
    );
    renderApp({ entries: ['/rules/a'] });
    await waitFor(() => expect(serverReads).toBe(1));
    fireEvent.click(await screen.findByRole('button', { name: "J'ai lu et j'accepte" }));
    expect(await screen.findByText('Accepté le 15/12')).toBeInTheDocument();
    expect(sent).toEqual([{ versionId: 'v1' }]);
    expect(toastStore.getState().toasts.map((toast) => [toast.title, toast.description])).toContainEqual(['Règlement accepté', 'Règlement a']);
    await waitFor(() => expect(serverReads).toBe(2));
  });

  it('shows the newer version when one was published meanwhile', async () => {
    let current = 1;
    serveRules([rulebook('a')]);
    server.use(
      http.get(`${apiBaseUrl}/rules/a`, () => HttpResponse.json(rulebook('a', { currentVersion: version(current) }))),
      http.post(`${apiBaseUrl}/rules/a/accept`, () => {
        current = 2;
        return HttpResponse.json({ error: 'outdated_version', message: 'Version dépassée' }, { status: 409 });
      }),
    );
    renderApp({ entries: ['/rules/a'] });
    fireEvent.click(await screen.findByRole('button', { name: "J'ai lu et j'accepte" }));
    expect(await screen.findByText('Nouveautés de cette version')).toBeInTheDocument();
    expect(screen.getByText('Version 2 · publiée le 10/12')).toBeInTheDocument();
    expect(toastStore.getState().toasts.map((toast) => toast.title)).toContain(
      "Une nouvelle version vient d'être publiée : relis-la avant de l'accepter.",
    );
  });
});
