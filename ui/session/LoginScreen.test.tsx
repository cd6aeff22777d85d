import { QueryClient, QueryClientProvider } from '@tanstack/react-query';
import { render, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { delay, http, HttpResponse } from 'msw';
import { I18nextProvider } from 'react-i18next';
import { describe, expect, it, vi } from 'vitest';
import { apiBaseUrl } from '../config/buildSettings';
import { i18n } from '../i18n/translator';
import { server } from '../test/server';
import { launcherAppearanceStorageKey } from './launcherAppearanceStorageKey';
import { LoginScreen, type LoginScreenProps } from './LoginScreen';

function renderLogin(props: Partial<LoginScreenProps> = {}) {
  const handlers = { onLogin: vi.fn(), onReopenBrowser: vi.fn(), onCancel: vi.fn() };
  const queryClient = new QueryClient({ defaultOptions: { queries: { retry: false } } });
  render(
    <I18nextProvider i18n={i18n}>
      <QueryClientProvider client={queryClient}>
        <LoginScreen status="anonymous" error={null} {...handlers} {...props} />
      </QueryClientProvider>
    </I18nextProvider>,
  );
  return handlers;
}

const appearance = (url: string | null) => ({ loginImageUrl: url, loginImageFocusX: 20, loginImageFocusY: 80 });

describe('LoginScreen', () => {
  it.each([
    { error: 'banned', text: 'Ce compte a été banni.' },
    { error: 'unknown', text: 'La connexion a échoué. Réessaie.' },
    { error: 'something_new', text: 'La connexion a échoué. Réessaie.' },
    { error: 'network_error', text: 'Impossible de joindre le serveur Kestrova.' },
  ])('shows the alert for $error', async ({ error, text }) => {
    server.use(http.get(`${apiBaseUrl}/launcher/appearance`, () => HttpResponse.json(appearance(null))));
    renderLogin({ error });
    expect(await screen.findByRole('alert')).toHaveTextContent(text);
  });

  it('offers the Discord sign-in without an alert', async () => {
    server.use(http.get(`${apiBaseUrl}/launcher/appearance`, () => HttpResponse.json(appearance(null))));
    const user = userEvent.setup();
    const handlers = renderLogin();
    expect(screen.queryByRole('alert')).toBeNull();
    await user.click(screen.getByRole('button', { name: 'Se connecter avec Discord' }));
    expect(handlers.onLogin).toHaveBeenCalledOnce();
  });

  it.each([
    { status: 'waiting_browser' as const, title: 'Termine la connexion dans ton navigateur', actions: true },
    { status: 'exchanging' as const, title: 'Connexion en cours…', actions: false },
  ])('$status shows its title', async ({ status, title, actions }) => {
    server.use(http.get(`${apiBaseUrl}/launcher/appearance`, () => HttpResponse.json(appearance(null))));
    const user = userEvent.setup();
    const handlers = renderLogin({ status });
    expect(screen.getByRole('heading', { name: title })).toBeInTheDocument();
    expect(screen.queryByRole('button', { name: 'Rouvrir le navigateur' }) !== null).toBe(actions);
    if (actions) {
      await user.click(screen.getByRole('button', { name: 'Rouvrir le navigateur' }));
      await user.click(screen.getByRole('button', { name: 'Annuler' }));
      expect(handlers.onReopenBrowser).toHaveBeenCalledOnce();
      expect(handlers.onCancel).toHaveBeenCalledOnce();
    }
  });

  it('shows the stored backdrop while the appearance loads, then keeps the answer for the next start', async () => {
    localStorage.setItem(launcherAppearanceStorageKey, JSON.stringify(appearance('https://cdn.test/old.jpg')));
    server.use(
      http.get(`${apiBaseUrl}/launcher/appearance`, async () => {
        await delay(50);
        return HttpResponse.json(appearance('https://cdn.test/new.jpg'));
      }),
    );
    renderLogin();
    const image = () => screen.getByTestId('login-backdrop').querySelector('img');
    expect(image()?.getAttribute('src')).toBe('https://cdn.test/old.jpg');
    expect(image()?.style.objectPosition).toBe('20% 80%');
    await vi.waitFor(() => expect(image()?.getAttribute('src')).toBe('https://cdn.test/new.jpg'));
    expect(JSON.parse(localStorage.getItem(launcherAppearanceStorageKey) ?? '{}')).toEqual(appearance('https://cdn.test/new.jpg'));
  });

  it('falls back to the generated art when the service fails and nothing is stored', async () => {
    server.use(http.get(`${apiBaseUrl}/launcher/appearance`, () => HttpResponse.json({ error: 'boom' }, { status: 500 })));
    renderLogin();
    await vi.waitFor(() => expect(screen.getByText('Rezari')).toBeInTheDocument());
    expect(screen.getByTestId('login-backdrop').querySelector('img')).toBeNull();
  });
});
