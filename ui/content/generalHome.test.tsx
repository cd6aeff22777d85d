import { configure, fireEvent, screen, within } from '@testing-library/react';
import { http, HttpResponse } from 'msw';
import { beforeEach, describe, expect, it, vi } from 'vitest';
import { apiBaseUrl } from '../config/buildSettings';
import { uiStore } from '../shell/uiStore';
import { renderApp, serverFixture } from '../test/renderApp';
import { server } from '../test/server';
import { noteFixture, pageOf } from './testNotes';

configure({ asyncUtilTimeout: 4000 });
vi.setConfig({ testTimeout: 20_000 });

beforeEach(() => {
  uiStore.setState({ activeServerSlug: null, favoriteServerIds: [], sidebarCollapsed: false, friendsOverlayOpen: false });
});

const sectionTitles = () =>
  within(within(screen.getByRole('main')).getByRole('tabpanel'))
    .getAllByRole('heading', { level: 2 })
    .map((heading) => heading.textContent);

describe('general home', () => {
  it('counts the unread among the eight newest notes and switches sections by tab', async () => {
    const queries: string[] = [];
    server.use(
      http.get(`${apiBaseUrl}/servers`, () => HttpResponse.json([serverFixture('s1', 'horizon', 'Horizon')])),
      http.get(`${apiBaseUrl}/patch-notes`, ({ request }) => {
        queries.push(new URL(request.url).search);
        return HttpResponse.json(pageOf([noteFixture('a'), noteFixture('b', { isRead: true }), noteFixture('c')]));
      }),
    );
    renderApp({ entries: ['/'] });
    const latest = await screen.findByRole('region', { name: /Dernières patch notes/ });
    expect(await within(latest).findByLabelText('Non lues')).toHaveTextContent('2');
    expect(within(latest).getAllByRole('link', { name: /Note/ })).toHaveLength(3);
    expect(within(latest).getByRole('link', { name: /Tout voir/ })).toHaveAttribute('href', '/patch-notes');
    expect(queries).toEqual(['?pageSize=8']);
    expect(sectionTitles()).toEqual(['Mes serveurs', 'Dernières patch notes']);

    const tabs: [tab: string, titles: string[]][] = [
      ['Actualités', ['Dernières patch notes']],
      ['Découvrir', ['Mes serveurs']],
      ['Général', ['Mes serveurs', 'Dernières patch notes']],
    ];
    for (const [tab, titles] of tabs) {
      fireEvent.mouseDown(screen.getByRole('tab', { name: tab }));
      expect(screen.getByRole('tab', { name: tab })).toHaveAttribute('aria-selected', 'true');
      expect(sectionTitles().map((title) => title?.replace(/\d+$/, ''))).toEqual(titles);
    }
  });
});
