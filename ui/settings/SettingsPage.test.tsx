import * as RadixTooltip from '@radix-ui/react-tooltip';
import { QueryClient, QueryClientProvider } from '@tanstack/react-query';
import { render, screen, waitFor, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { http, HttpResponse } from 'msw';
import { I18nextProvider } from 'react-i18next';
import { MemoryRouter } from 'react-router-dom';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { queryKeys } from '../api/queryKeys';
import { apiBaseUrl } from '../config/buildSettings';
import { i18n } from '../i18n/translator';
import { assetStatusStore } from '../servers/assetStatusStore';
import { toastStore } from '../shell/toasts/toastStore';
import { signedOutViewer, ViewerProvider } from '../shell/viewer';
import { server } from '../test/server';
import { userWith } from '../test/renderApp';
import { SettingsPage } from './SettingsPage';
import { defaultSettings, settingsStore } from './settingsStore';
import type { ShellFacilities } from './shellFacilities';
import { hostSystemName } from '../shell/hostSystem';

// The whole page with its tooltips and tables takes a few seconds to render on a busy machine.
vi.setConfig({ testTimeout: 30_000 });

function fakeShell(overrides: Partial<ShellFacilities> = {}): ShellFacilities {
  return {
    desktop: true,
    gameDir: vi.fn(async (custom: string | null) => custom ?? '/home/zoe/.steam/steam/steamapps/common/nanos-world'),
    isGameDir: vi.fn(async () => true),
    pickFolder: vi.fn(async () => null),
    clearIndexes: vi.fn(async () => undefined),
    autostartEnabled: vi.fn(async () => false),
    setAutostart: vi.fn(async () => undefined),
    appVersion: vi.fn(async () => '0.6.2'),
    ...overrides,
  };
}

function renderSettings(shell: ShellFacilities) {
  const queryClient = new QueryClient({ defaultOptions: { queries: { retry: false } } });
  const view = render(
    <I18nextProvider i18n={i18n}>
      <QueryClientProvider client={queryClient}>
        <RadixTooltip.Provider>
          <ViewerProvider viewer={{ ...signedOutViewer, me: userWith('whitelist:review') }}>
            <MemoryRouter>
              <SettingsPage shell={shell} />
            </MemoryRouter>
          </ViewerProvider>
        </RadixTooltip.Provider>
      </QueryClientProvider>
    </I18nextProvider>,
  );
  return { ...view, queryClient };
}

const toastTitles = () => toastStore.getState().toasts.map((toast) => toast.title);
const section = (name: string) => screen.getByRole('region', { name });

beforeEach(() => {
  server.use(
    http.get(`${apiBaseUrl}/me/notification-preferences`, () => HttpResponse.json({})),
    http.get(`${apiBaseUrl}/servers`, () => HttpResponse.json([])),
  );
});
afterEach(() => {
  settingsStore.getState().update({ ...defaultSettings });
  toastStore.setState({ toasts: [] });
});

describe('settings page, game folder', () => {
  it.each([
    { name: 'a folder without the game is refused with the toast', picked: '/tmp/empty', valid: false, gameDir: null, toast: 'Ce dossier ne contient pas nanos world (NanosWorld.exe introuvable).' },
    { name: 'a cancelled picker changes nothing and says nothing', picked: null, valid: true, gameDir: null, toast: undefined },
    { name: 'a game folder is kept as chosen by hand', picked: '/games/nanos', valid: true, gameDir: '/games/nanos', toast: undefined },
  ])('$name', async ({ picked, valid, gameDir, toast }) => {
    const shell = fakeShell({ pickFolder: vi.fn(async () => picked), isGameDir: vi.fn(async () => valid) });
    renderSettings(shell);
    await userEvent.click(screen.getByRole('button', { name: 'Choisir un dossier…' }));
    await waitFor(() => expect(shell.pickFolder).toHaveBeenCalledWith('Choisir un dossier…'));
    await waitFor(() => expect(toastTitles()).toEqual(toast ? [toast] : []));
    expect(settingsStore.getState().gameDir).toBe(gameDir);
    if (picked) expect(shell.isGameDir).toHaveBeenCalledWith(picked);
    if (gameDir) {
      expect(await screen.findByText('Choisi manuellement.')).toBeInTheDocument();
      await waitFor(() => expect(screen.getByTestId('game-folder')).toHaveTextContent(gameDir));
    }
  });

  it('shows the not-found text under the hint that says where the folder came from', async () => {
    settingsStore.getState().update({ gameDir: '/games/gone' });
    renderSettings(fakeShell({ gameDir: vi.fn(async () => null) }));
    await waitFor(() => expect(screen.getByTestId('game-folder')).toHaveTextContent('nanos world introuvable : installe-le via Steam ou choisis son dossier.'));
    expect(screen.getByText('Choisi manuellement.')).toBeInTheDocument();
    await userEvent.click(screen.getByRole('button', { name: 'Revenir à la détection automatique' }));
    expect(settingsStore.getState().gameDir).toBeNull();
    expect(await screen.findByText('Détecté automatiquement via Steam.')).toBeInTheDocument();
  });
});

describe('settings page, system and cache', () => {
  it('shows the real start-at-logon state after a failed change', async () => {
    const shell = fakeShell({ setAutostart: vi.fn(async () => Promise.reject('permission denied')) });
    renderSettings(shell);
    const toggle = await screen.findByRole('switch', { name: `Lancer au démarrage de ${hostSystemName}` });
    await waitFor(() => expect(toggle).toBeEnabled());
    await userEvent.click(toggle);
    await waitFor(() => expect(toastTitles()).toEqual(['Impossible de modifier le démarrage automatique']));
    await waitFor(() => expect(shell.autostartEnabled).toHaveBeenCalledTimes(2));
    expect(toggle).not.toBeChecked();
  });

  it('clears the cache in order and keeps settings, even when the indexes cannot be cleared', async () => {
    const shell = fakeShell({ clearIndexes: vi.fn(async () => Promise.reject('io: disque plein')) });
    settingsStore.getState().update({ closeToTray: true });
    localStorage.setItem('kestrova.launcher-appearance', '{}');
    assetStatusStore.getState().update('srv-1', { status: 'ready' });
    const { queryClient } = renderSettings(shell);
    queryClient.setQueryData(queryKeys.rules.all(), []);
    await userEvent.click(screen.getByRole('button', { name: 'Vider le cache' }));
    await waitFor(() => expect(toastTitles()).toEqual(['Cache vidé']));
    expect(shell.clearIndexes).toHaveBeenCalledOnce();
    expect(localStorage.getItem('kestrova.launcher-appearance')).toBeNull();
    expect(assetStatusStore.getState().byServer).toEqual({});
    expect(queryClient.getQueryState(queryKeys.rules.all())?.isInvalidated).toBe(true);
    expect(settingsStore.getState().closeToTray).toBe(true);
  });
});

describe('settings page in a browser', () => {
  it('replaces the desktop controls, shows "web", and keeps the others working, in both languages', async () => {
    renderSettings(fakeShell({ desktop: false }));
    expect(screen.getAllByText('Disponible dans l\'application installée.')).toHaveLength(3);
    expect(screen.queryByRole('button', { name: 'Choisir un dossier…' })).toBeNull();
    expect(screen.queryByRole('button', { name: 'Rechercher des mises à jour' })).toBeNull();
    expect(within(section('Mises à jour et à propos')).getByText('web')).toBeInTheDocument();

    await userEvent.click(screen.getByRole('radio', { name: 'Rester ouvert' }));
    expect(settingsStore.getState().gameLaunchBehavior).toBe('stay');
    await userEvent.click(screen.getByRole('switch', { name: 'Mise à jour automatique' }));
    expect(settingsStore.getState().assetsAutoUpdate).toBe(false);

    await userEvent.click(screen.getByRole('radio', { name: 'English' }));
    const sectionList = screen.getByRole('navigation', { name: 'Settings' });
    expect(within(sectionList).getAllByRole('button').map((b) => b.textContent)).toEqual([
      'Account', 'General', 'Game', 'Server resources', 'Notifications', 'System', 'Updates and about',
    ]);
    expect(screen.getAllByText('Available in the installed app.')).toHaveLength(3);
    expect(screen.getByText('Discord ID : 1')).toBeInTheDocument();
    settingsStore.getState().update({ language: 'fr' });
  });
});
