import { act, fireEvent, screen, waitFor } from '@testing-library/react';
import { http, HttpResponse } from 'msw';
import { describe, expect, it } from 'vitest';
import type { Friend } from '../../api/records';
import { apiBaseUrl } from '../../config/buildSettings';
import { renderApp } from '../../test/renderApp';
import { server } from '../../test/server';
import { uiStore } from '../uiStore';
import { matchesFriendQuery, sortFriends } from './friendFilters';

const friend = (displayName: string, username: string, state: Friend['presence']['state']): Friend => ({
  id: username,
  displayName,
  username,
  avatarUrl: null,
  isFavorite: false,
  presence: { state, serverId: null, serverName: null, since: null },
});

describe('friend filters', () => {
  it.each([
    ['  MAË ', true],
    ['ëlys', true],
    ['maelys_t', true],
    ['MAELYS_T', true],
    ['tanaka x', false],
  ])('query %j matches Maëlys Tanaka (@maelys_t): %s', (query, expected) => {
    expect(matchesFriendQuery({ displayName: 'Maëlys Tanaka', username: 'maelys_t' }, query)).toBe(expected);
  });

  it('sorts in game, then online, then offline, by display name in locale order', () => {
    const sorted = sortFriends(
      [friend('Zoé', 'z', 'ONLINE'), friend('Élodie', 'e', 'ONLINE'), friend('Bob', 'b', 'OFFLINE'), friend('Yann', 'y', 'IN_GAME')],
      'fr',
    );
    expect(sorted.map((entry) => entry.displayName)).toEqual(['Yann', 'Élodie', 'Zoé', 'Bob']);
  });
});

describe('friends panel placement', () => {
  it('closes the overlay when the window grows to the docking width', async () => {
    server.use(http.get(`${apiBaseUrl}/servers`, () => HttpResponse.json([])));
    window.innerWidth = 1200;
    uiStore.setState({ friendsOverlayOpen: false, sidebarCollapsed: false });
    renderApp({ entries: ['/'] });
    fireEvent.click(await screen.findByRole('button', { name: 'Afficher les amis' }));
    await waitFor(() => expect(uiStore.getState().friendsOverlayOpen).toBe(true));
    expect(await screen.findByPlaceholderText('Rechercher un ami')).toBeInTheDocument();
    await act(async () => {
      window.innerWidth = 1300;
      window.dispatchEvent(new Event('resize'));
    });
    await waitFor(() => expect(uiStore.getState().friendsOverlayOpen).toBe(false));
    expect(screen.queryByRole('button', { name: /les amis/ })).toBeNull();
  });

  it("narrows the sidebar below 1100 px without changing the player's choice, and widens it back", async () => {
    server.use(http.get(`${apiBaseUrl}/servers`, () => HttpResponse.json([])));
    uiStore.setState({ sidebarCollapsed: false });
    renderApp({ entries: ['/'] });
    expect(await screen.findByRole('button', { name: 'Replier la barre latérale' })).toBeInTheDocument();
    await act(async () => {
      window.innerWidth = 1024;
      window.dispatchEvent(new Event('resize'));
    });
    await waitFor(() => expect(screen.queryByRole('button', { name: 'Replier la barre latérale' })).toBeNull());
    // Nothing to widen into: the expand button would do nothing at this width.
    expect(screen.queryByRole('button', { name: 'Déplier la barre latérale' })).toBeNull();
    expect(uiStore.getState().sidebarCollapsed).toBe(false);
    await act(async () => {
      window.innerWidth = 1280;
      window.dispatchEvent(new Event('resize'));
    });
    expect(await screen.findByRole('button', { name: 'Replier la barre latérale' })).toBeInTheDocument();
  });
});
