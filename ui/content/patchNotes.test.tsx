import { configure, fireEvent, screen, waitFor, within } from '@testing-library/react';
import { delay, http, HttpResponse } from 'msw';
import { describe, expect, it, vi } from 'vitest';
import { apiBaseUrl } from '../config/buildSettings';
import { queryKeys } from '../api/queryKeys';
import { renderApp, serverFixture } from '../test/renderApp';
import { server } from '../test/server';
import { noteFixture, pageOf } from './testNotes';

// Whole pages render here, on a machine shared with other builds.
configure({ asyncUtilTimeout: 4000 });
vi.setConfig({ testTimeout: 20_000 });

function serveServers() {
  server.use(http.get(`${apiBaseUrl}/servers`, () => HttpResponse.json([serverFixture('s1', 'alpha', 'Alpha'), serverFixture('s2', 'beta', 'Beta')])));
}

/** Answers every list call with `items` and records the query string of each. */
function serveList(items = [noteFixture('a')], status = 200) {
  const queries: string[] = [];
  server.use(
    http.get(`${apiBaseUrl}/patch-notes`, ({ request }) => {
      queries.push(new URL(request.url).search);
      return status === 200 ? HttpResponse.json(pageOf(items)) : HttpResponse.json({ error: 'internal_error', message: 'Panne' }, { status });
    }),
  );
  return queries;
}

describe('patch-note list', () => {
  it('sends the chosen filter, and presses only that one', async () => {
    serveServers();
    const queries = serveList();
    renderApp({ entries: ['/patch-notes'] });
    const toolbar = await screen.findByRole('toolbar');
    await within(toolbar).findByRole('button', { name: 'Beta' });
    const steps: [button: string, query: string][] = [
      ['Non lues', '?pageSize=48&unread=true'],
      ['Toutes', '?pageSize=48'],
      ['Beta', '?pageSize=48&scope=s2'],
      ['Launcher', '?pageSize=48&scope=launcher'],
      ['Alpha', '?pageSize=48&scope=s1'],
    ];
    for (const [name, query] of steps) {
      fireEvent.click(within(toolbar).getByRole('button', { name }));
      await waitFor(() => expect(queries.at(-1)).toBe(query));
      const pressed = within(toolbar)
        .getAllByRole('button')
        .filter((button) => button.getAttribute('aria-pressed') === 'true')
        .map((button) => button.textContent);
      expect(pressed).toEqual([name]);
    }
  });

  it('shows the empty text for an empty answer and only the filters after a failure', async () => {
    serveServers();
    serveList([]);
    const view = renderApp({ entries: ['/patch-notes'] });
    expect(await screen.findByText('Aucune patch note pour ce filtre.')).toBeInTheDocument();
    view.unmount();

    serveList([], 500);
    renderApp({ entries: ['/patch-notes?unread=true'] });
    const unread = await screen.findByRole('button', { name: 'Non lues' });
    expect(unread).toHaveAttribute('aria-pressed', 'true');
    await waitFor(() => expect(screen.queryAllByRole('link', { name: /Note/ })).toHaveLength(0), { timeout: 3000 });
    expect(screen.queryByText('Aucune patch note pour ce filtre.')).toBeNull();
  });

  it.each([
    ['a launcher note without cover or version', noteFixture('l', { serverId: null, serverName: null }), 'Launcher', null],
    ['a server note with a version', noteFixture('v', { version: '2.4', tags: ['FIX', 'EVENT'] }), 'Origin', 'v2.4'],
  ])('draws %s', async (_case, note, origin, label) => {
    serveServers();
    serveList([note]);
    renderApp({ entries: ['/patch-notes'] });
    const card = await screen.findByRole('link', { name: new RegExp(note.title) });
    expect(card).toHaveAttribute('href', `/patch-notes/${note.slug}`);
    expect(card).toHaveTextContent(new RegExp(`Nouveau.*${origin} · il y a 2 heures`));
    expect(card.querySelector('img')).toBeNull();
    if (label) expect(within(card).getByText(label)).toBeInTheDocument();
    else expect(card.querySelector('.uppercase')).toBeNull();
    const tagTexts: Record<string, string> = { FIX: 'Correctif', EVENT: 'Événement' };
    for (const tag of note.tags) expect(within(card).getByText(tagTexts[tag] ?? tag)).toBeInTheDocument();
  });
});

describe('patch-note page', () => {
  /** The note as the service keeps it: read once the read call arrives. */
  function serveNote(fields: Parameters<typeof noteFixture>[1] = {}, readStatus = 204) {
    const calls = { reads: 0, gets: 0 };
    let read = fields.isRead ?? false;
    server.use(
      http.get(`${apiBaseUrl}/patch-notes/:slug`, ({ params }) => {
        calls.gets += 1;
        if (params.slug !== 'n1') return HttpResponse.json({ error: 'not_found', message: 'Introuvable' }, { status: 404 });
        return HttpResponse.json(noteFixture('n1', { ...fields, isRead: read }));
      }),
      http.post(`${apiBaseUrl}/patch-notes/:id/read`, async () => {
        calls.reads += 1;
        // Long enough for a refresh of the note to land before the answer.
        await delay(150);
        if (readStatus !== 204) return HttpResponse.json({ error: 'internal_error', message: 'Panne' }, { status: readStatus });
        read = true;
        return new HttpResponse(null, { status: 204 });
      }),
    );
    return calls;
  }

  it('marks an unread note read once, even when a refresh races the call', async () => {
    serveServers();
    serveList();
    const calls = serveNote({ content: '## Corrections\n\n### Corrections\n\n## Radio\n\n## Corrections' });
    const { queryClient } = renderApp({ entries: ['/patch-notes/n1'] });
    await screen.findByRole('heading', { name: 'Radio' });
    expect([...document.querySelectorAll('article h2[id], article h3[id]')].map((heading) => heading.id)).toEqual([
      'corrections',
      'corrections-1',
      'radio',
      'corrections-2',
    ]);
    await waitFor(() => expect(calls.reads).toBe(1));
    // A list refresh while the read call is pending answers "unread" again.
    await queryClient.invalidateQueries({ queryKey: queryKeys.patchNotes.all() });
    await waitFor(() => expect(queryClient.getQueryData<{ isRead: boolean }>(queryKeys.patchNotes.detail('n1'))?.isRead).toBe(true));
    await new Promise((resolve) => setTimeout(resolve, 300));
    expect(calls.reads).toBe(1);
  });

  it('shows the note read in the cached list at once, before the list is fetched again', async () => {
    serveServers();
    serveNote();
    let listRead = false;
    server.use(
      http.get(`${apiBaseUrl}/patch-notes`, async () => {
        // The refetch after reading is slow: what shows first is the cache.
        if (listRead) await delay(3000);
        return HttpResponse.json(pageOf([noteFixture('n1', { isRead: listRead })]));
      }),
    );
    const { router, queryClient } = renderApp({ entries: ['/patch-notes'] });
    expect(await screen.findByText('Nouveau')).toBeInTheDocument();
    await router.navigate('/patch-notes/n1');
    await waitFor(() => expect(queryClient.getQueryData<{ isRead: boolean }>(queryKeys.patchNotes.detail('n1'))?.isRead).toBe(true));
    listRead = true;
    await router.navigate('/patch-notes');
    await screen.findByRole('toolbar');
    expect(screen.queryByText('Nouveau')).toBeNull();
  });

  it('sends nothing for a note already read', async () => {
    serveServers();
    const calls = serveNote({ isRead: true, version: '2.4', summary: 'Résumé', tags: ['FIX'] });
    renderApp({ entries: ['/patch-notes/n1'] });
    expect(await screen.findByText('Résumé')).toBeInTheDocument();
    expect(screen.getByText(/^Origin · \d\d\/\d\d.* · v2\.4$/)).toBeInTheDocument();
    expect(screen.getByRole('link', { name: 'Toutes les patch notes' })).toHaveAttribute('href', '/patch-notes');
    await new Promise((resolve) => setTimeout(resolve, 200));
    expect(calls.reads).toBe(0);
  });

  it('leaves a note unread after a failed read call, and tries again at the next opening', async () => {
    serveServers();
    serveList();
    const calls = serveNote({}, 500);
    const { router } = renderApp({ entries: ['/patch-notes/n1'] });
    await waitFor(() => expect(calls.reads).toBe(1));
    await new Promise((resolve) => setTimeout(resolve, 300));
    expect(screen.queryByRole('status')).toBeNull();
    expect(calls.reads).toBe(1);
    await router.navigate('/patch-notes');
    await screen.findByRole('toolbar');
    await router.navigate('/patch-notes/n1');
    await waitFor(() => expect(calls.reads).toBe(2));
  });

  it('says when a note does not exist', async () => {
    serveServers();
    serveNote();
    renderApp({ entries: ['/patch-notes/inconnue'] });
    expect(await screen.findByText("Cette patch note n'existe pas ou n'est plus disponible.")).toBeInTheDocument();
  });
});
