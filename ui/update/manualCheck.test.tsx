import { cleanup, screen, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { http, HttpResponse } from 'msw';
import type { ReactNode } from 'react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { createFakeBridge } from '../test/fakeBridge';

// The bridge must exist before the shell's modules load: that is how they know they run in the launcher.
const fake = vi.hoisted(() => ({ current: null as ReturnType<typeof createFakeBridge> | null }));
vi.hoisted(async () => {
  const { createFakeBridge: make } = await import('../test/fakeBridge');
  fake.current = make();
  window.__KESTROVA_BRIDGE__ = fake.current.bridge;
});

import { apiBaseUrl } from '../config/buildSettings';
import { settingsStore } from '../settings/settingsStore';
import { toastStore } from '../shell/toasts/toastStore';
import { renderApp, userWith } from '../test/renderApp';
import { server } from '../test/server';
import { UpdateChecker } from './UpdateChecker';
import { createUpdateStore } from './updateStore';

const bridge = () => fake.current as ReturnType<typeof createFakeBridge>;
const toastTitles = () => toastStore.getState().toasts.map((toast) => toast.title);

function renderSignedIn() {
  const store = createUpdateStore({ desktop: true });
  const wrapper = ({ children }: { children: ReactNode }) => (
    <UpdateChecker store={store} desktop>
      {children}
    </UpdateChecker>
  );
  renderApp({ entries: ['/servers'], me: userWith(), wrapper });
  return store;
}

async function checkFromAccountMenu() {
  await userEvent.click(await screen.findByRole('button', { name: 'Menu du compte' }));
  const menu = await screen.findByRole('menu');
  await userEvent.click(within(menu).getByRole('menuitem', { name: 'Rechercher des mises à jour' }));
  return menu;
}

beforeEach(() => {
  bridge().reset();
  bridge().on('app:version', () => '0.6.2');
  toastStore.setState({ toasts: [] });
  settingsStore.getState().update({ launcherAutoCheck: false });
  server.use(http.get(`${apiBaseUrl}/servers`, () => HttpResponse.json([])));
});
afterEach(() => {
  // Unmounted first: switching the preference back on would start a check in the old tree.
  cleanup();
  settingsStore.getState().update({ launcherAutoCheck: true });
});

describe("the account menu's update check", () => {
  it('says the launcher is up to date and shows the running version', async () => {
    bridge().on('updater:check', () => null);
    renderSignedIn();
    const menu = await checkFromAccountMenu();
    expect(await within(menu).findByText('Kestrova Launcher v0.6.2')).toBeInTheDocument();
    expect(toastTitles()).toEqual(['Le launcher est à jour']);
  });

  it('says nothing when the network is down', async () => {
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => undefined);
    bridge().on('updater:check', () => Promise.reject('error sending request'));
    const store = renderSignedIn();
    await checkFromAccountMenu();
    await vi.waitFor(() => expect(warn).toHaveBeenCalledWith('Vérification des mises à jour impossible', expect.anything()));
    expect(store.getState().phase).toBe('idle');
    expect(toastTitles()).toEqual([]);
    warn.mockRestore();
  });

  it('is disabled while a check runs, and a found update opens the prompt', async () => {
    let answer: (value: unknown) => void = () => undefined;
    bridge().on('updater:check', () => new Promise((resolve) => (answer = resolve)));
    renderSignedIn();
    const menu = await checkFromAccountMenu();
    const item = within(menu).getByRole('menuitem', { name: 'Rechercher des mises à jour' });
    await vi.waitFor(() => expect(item).toHaveAttribute('aria-disabled', 'true'));
    answer({ rid: 1, currentVersion: '0.6.2', version: '0.6.3', date: null, body: null, rawJson: {} });
    expect(await screen.findByRole('dialog', { name: 'Mise à jour disponible' })).toBeInTheDocument();
    expect(toastTitles()).toEqual([]);
  });
});
