import { act, fireEvent, render, screen, within } from '@testing-library/react';
import { I18nextProvider } from 'react-i18next';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { i18n } from '../i18n/translator';
import { defaultSettings, settingsStore } from '../settings/settingsStore';
import { useUpdateControls } from '../shell/updateControls';
import { createFakeBridge } from '../test/fakeBridge';
import { UpdateChecker } from './UpdateChecker';
import { UpdatePill } from './UpdatePill';
import type { UpdateRecord } from './updater';
import { createUpdateStore, type UpdateState, type UpdateStore } from './updateStore';

const release = (version: string, body: string | null = null): UpdateRecord => ({
  rid: 3,
  currentVersion: '0.6.2',
  version,
  date: null,
  body,
  rawJson: {},
});

function ManualCheckButton() {
  const updates = useUpdateControls();
  if (!updates) return <p>no updater</p>;
  return (
    <button type="button" disabled={updates.phase !== 'idle'} onClick={updates.runManualUpdateCheck}>
      check now
    </button>
  );
}

function installBridge() {
  const bridge = createFakeBridge();
  window.__KESTROVA_BRIDGE__ = bridge.bridge;
  bridge.on('app:version', () => '0.6.2');
  bridge.on('updater:check', () => null);
  return bridge;
}

function renderChecker(store: UpdateStore, desktop = true) {
  return render(
    <I18nextProvider i18n={i18n}>
      <UpdateChecker store={store} desktop={desktop}>
        <ManualCheckButton />
        <UpdatePill />
      </UpdateChecker>
    </I18nextProvider>,
  );
}

/** A store already in the given state, as the views see it. */
function storeIn(state: Partial<UpdateState>) {
  const store = createUpdateStore({ desktop: true, onUpToDate: () => undefined });
  store.setState({ currentVersion: '0.6.2', ...state });
  return store;
}

// The views are looked at in the state each test sets; no automatic check changes it.
beforeEach(() => {
  settingsStore.getState().update({ ...defaultSettings, launcherAutoCheck: false });
});
afterEach(async () => {
  vi.useRealTimers();
  delete window.__KESTROVA_BRIDGE__;
  await i18n.changeLanguage('fr');
});

describe('automatic checks', () => {
  const checks = (bridge: ReturnType<typeof createFakeBridge>) => bridge.commands('updater:check').length;
  const focusWindow = () => act(() => void window.dispatchEvent(new Event('focus')));
  const pass = (ms: number) => act(() => vi.advanceTimersByTimeAsync(ms));

  beforeEach(() => {
    settingsStore.getState().update({ launcherAutoCheck: true });
    vi.useFakeTimers();
  });

  it('check at start, every ten minutes, and on focus only two minutes after the last check', async () => {
    const bridge = installBridge();
    renderChecker(createUpdateStore({ desktop: true }));
    await pass(0);
    expect(checks(bridge)).toBe(1);
    await pass(119_000);
    focusWindow();
    await pass(0);
    expect(checks(bridge)).toBe(1);
    await pass(2_000);
    focusWindow();
    await pass(0);
    expect(checks(bridge)).toBe(2);
    // The timer runs from the start, not from the focus check.
    await pass(600_000 - 121_000);
    expect(checks(bridge)).toBe(3);
  });

  it('with the preference off nothing is checked at start, on the timer or on focus, but a manual check runs', async () => {
    settingsStore.getState().update({ launcherAutoCheck: false });
    const bridge = installBridge();
    const onUpToDate = vi.fn();
    renderChecker(createUpdateStore({ desktop: true, onUpToDate }));
    await pass(1_300_000);
    focusWindow();
    await pass(0);
    expect(checks(bridge)).toBe(0);

    fireEvent.click(screen.getByRole('button', { name: 'check now' }));
    await pass(0);
    expect(checks(bridge)).toBe(1);
    expect(onUpToDate).toHaveBeenCalledTimes(1);

    act(() => settingsStore.getState().update({ launcherAutoCheck: true }));
    await pass(0);
    expect(checks(bridge)).toBe(2);
    act(() => settingsStore.getState().update({ launcherAutoCheck: false }));
    await pass(1_300_000);
    focusWindow();
    await pass(0);
    expect(checks(bridge)).toBe(2);
  });

  it('outside the desktop shell nothing is checked and no manual check is offered', async () => {
    const bridge = installBridge();
    renderChecker(createUpdateStore({ desktop: false }), false);
    await pass(700_000);
    expect(checks(bridge)).toBe(0);
    expect(screen.getByText('no updater')).toBeInTheDocument();
  });
});

describe('prompt', () => {
  it('shows the versions and the notes with their line breaks; "Plus tard" leaves the pill', () => {
    renderChecker(storeIn({ available: release('0.6.3', '  Nouveau tableau de bord\nCorrections du lancement  ') }));
    const dialog = screen.getByRole('dialog', { name: 'Mise à jour disponible' });
    expect(dialog).toHaveTextContent('La version 0.6.3 du launcher est disponible (tu as la 0.6.2).');
    expect(within(dialog).getByText('Nouveautés')).toBeInTheDocument();
    expect(within(dialog).getByText(/Nouveau tableau/).textContent).toBe('Nouveau tableau de bord\nCorrections du lancement');
    expect(within(dialog).queryByText('Le launcher va redémarrer.')).toBeNull();

    fireEvent.click(within(dialog).getByRole('button', { name: 'Plus tard' }));
    expect(screen.queryByRole('dialog')).toBeNull();
    expect(screen.getByRole('status')).toHaveTextContent('Mise à jour 0.6.3 disponible');
  });

  it.each([
    ['no notes', null],
    ['blank notes', ' \n '],
  ])('with %s it says the launcher will restart', (_, body) => {
    renderChecker(storeIn({ available: release('0.6.3', body) }));
    const dialog = screen.getByRole('dialog');
    expect(within(dialog).getByText('Le launcher va redémarrer.')).toBeInTheDocument();
    expect(within(dialog).queryByText('Nouveautés')).toBeNull();
  });

  it('opens with the focus on itself, not on its close button; Escape postpones like "Plus tard"', () => {
    const store = storeIn({ available: release('0.6.3') });
    renderChecker(store);
    expect(screen.getByRole('dialog')).toHaveFocus();
    fireEvent.keyDown(screen.getByRole('dialog'), { key: 'Escape' });
    expect(screen.queryByRole('dialog')).toBeNull();
    expect(store.getState().dismissedVersion).toBe('0.6.3');
  });

  it('"Installer maintenant" starts the download over the whole window', async () => {
    const bridge = installBridge();
    bridge.on('updater:download-and-install', () => new Promise(() => undefined));
    renderChecker(storeIn({ available: release('0.6.3') }));
    fireEvent.click(screen.getByRole('button', { name: 'Installer maintenant' }));
    const overlay = await screen.findByRole('alertdialog', { name: 'Mise à jour du launcher…' });
    expect(overlay).toHaveAttribute('data-kestrova-drag-region');
    expect(screen.queryByRole('dialog')).toBeNull();
    expect(bridge.commands('updater:download-and-install')[0]?.args).toMatchObject({ rid: 3 });
  });
});

describe('progress overlay', () => {
  it.each([
    ['a download without size', { phase: 'downloading', downloaded: 5000, total: null }, 'Mise à jour du launcher…', '…', true],
    ['a download of known size', { phase: 'downloading', downloaded: 250, total: 1000 }, 'Mise à jour du launcher…', '25 %', false],
    ['more bytes than announced', { phase: 'downloading', downloaded: 1300, total: 1000 }, 'Mise à jour du launcher…', '100 %', false],
    ['the installation', { phase: 'installing', downloaded: 1000, total: 1000 }, 'Installation…', 'Le launcher va redémarrer.', true],
  ] as const)('%s', (_, state, title, caption, pulsing) => {
    renderChecker(storeIn({ available: release('0.6.3'), ...state }));
    const overlay = screen.getByRole('alertdialog', { name: title });
    expect(overlay).toHaveTextContent('Version 0.6.3');
    expect(within(overlay).getByText(caption)).toBeInTheDocument();
    const bar = within(overlay).getByRole('progressbar');
    expect(bar.querySelector('[data-pulsing]') !== null).toBe(pulsing);
    if (!pulsing) expect((bar.firstElementChild as HTMLElement).style.width).toBe(caption.replace(' ', ''));
    expect(screen.queryByRole('status')).toBeNull();
  });

  it('a failure offers retry and postponing, with the message', async () => {
    const bridge = installBridge();
    bridge.on('updater:download-and-install', () => new Promise(() => undefined));
    const store = storeIn({ available: release('0.6.3'), phase: 'error', error: 'signature: la signature ne correspond pas' });
    renderChecker(store);
    const overlay = screen.getByRole('alertdialog', { name: 'La mise à jour a échoué' });
    expect(overlay).toHaveTextContent('signature: la signature ne correspond pas');
    expect(overlay).toHaveTextContent('Vérifie ta connexion puis réessaie.');
    fireEvent.click(within(overlay).getByRole('button', { name: 'Réessayer' }));
    await screen.findByRole('alertdialog', { name: 'Mise à jour du launcher…' });

    act(() => store.setState({ phase: 'error', error: 'network: coupure' }));
    fireEvent.click(screen.getByRole('button', { name: 'Plus tard' }));
    expect(screen.queryByRole('alertdialog')).toBeNull();
    expect(screen.queryByRole('dialog')).toBeNull();
    expect(screen.getByRole('status')).toHaveTextContent('Mise à jour 0.6.3 disponible');
    expect(bridge.names()).not.toContain('process:restart');
  });

  it('a download can be cancelled from the overlay; the installation cannot', async () => {
    const bridge = installBridge();
    bridge.on('updater:cancel', () => null);
    const store = storeIn({ available: release('0.6.3'), phase: 'downloading', downloaded: 1, total: 2 });
    renderChecker(store);
    fireEvent.click(within(screen.getByRole('alertdialog')).getByRole('button', { name: 'Annuler' }));
    await vi.waitFor(() => expect(bridge.commands('updater:cancel')[0]?.args).toEqual({ rid: 3 }));
    act(() => store.setState({ phase: 'installing' }));
    expect(within(screen.getByRole('alertdialog')).getByRole('button', { name: 'Annuler', hidden: true })).toBeDisabled();
  });

  it('speaks English too', async () => {
    await i18n.changeLanguage('en');
    renderChecker(storeIn({ available: release('0.6.3'), phase: 'downloading', downloaded: 1, total: 2 }));
    expect(screen.getByRole('alertdialog', { name: 'Updating the launcher…' })).toHaveTextContent('50 %');
  });
});

describe('pill', () => {
  it('shows only a postponed update while idle, and installs it', async () => {
    const bridge = installBridge();
    bridge.on('updater:download-and-install', () => new Promise(() => undefined));
    const store = storeIn({ available: release('0.6.3'), dismissedVersion: '0.6.3', phase: 'checking' });
    renderChecker(store);
    expect(screen.queryByRole('status')).toBeNull();
    act(() => store.setState({ phase: 'idle' }));
    const pill = screen.getByRole('status');
    fireEvent.click(within(pill).getByRole('button', { name: 'Installer maintenant' }));
    await screen.findByRole('alertdialog');
    expect(screen.queryByRole('status')).toBeNull();
  });
});
