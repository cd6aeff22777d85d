import { act, fireEvent, screen, waitFor, within } from '@testing-library/react';
import { http, HttpResponse } from 'msw';
import { beforeEach, describe, expect, it, vi } from 'vitest';
import { createFakeBridge } from '../test/fakeBridge';

// The bridge must exist before the shell's modules load: that is how they know they run in the launcher.
const fake = vi.hoisted(() => {
  const made = { current: null as ReturnType<typeof createFakeBridge> | null };
  return made;
});
vi.hoisted(async () => {
  const { createFakeBridge: make } = await import('../test/fakeBridge');
  fake.current = make();
  window.__KESTROVA_BRIDGE__ = fake.current.bridge;
});

import { apiBaseUrl } from '../config/buildSettings';
import { settingsStore } from '../settings/settingsStore';
import { toastStore } from '../shell/toasts/toastStore';
import { renderApp, serverFixture } from '../test/renderApp';
import { server } from '../test/server';
import { assetStatusStore } from './assetStatusStore';

const bridge = () => fake.current as ReturnType<typeof createFakeBridge>;
const steamUrl = 'steam://rungameid/1841660//--connect=127.0.0.1:7777';
const assets = { packs: [{ name: 'core', version: 'v2', fileCount: 2, totalBytes: 2048, updatedAt: '2026-12-01T10:00:00Z' }], baseUrl: 'http://127.0.0.1:3000/files/s1', token: 't', tokenExpiresAt: null };

let launches = 0;
function serve(playerState: () => Record<string, unknown> = () => ({ kind: 'READY' })) {
  launches = 0;
  server.use(
    http.get(`${apiBaseUrl}/servers`, () => HttpResponse.json([{ ...serverFixture('s1', 'origin', 'Origin'), playerState: playerState() }])),
    http.get(`${apiBaseUrl}/servers/s1/assets`, () => HttpResponse.json(assets)),
    http.post(`${apiBaseUrl}/servers/s1/launch`, () => {
      launches += 1;
      return HttpResponse.json({ method: 'PROTOCOL_URL', url: steamUrl });
    }),
  );
}

type SyncAnswer = { result: { downloadedBytes: number; downloadedFiles: number; version: string } } | { error: string } | 'hold';

/** Answers assets_sync calls in turn; "hold" leaves a call pending until released. */
function scriptSync(answers: SyncAnswer[]) {
  const held: { channel: unknown; resolve: (value: unknown) => void; reject: (text: string) => void }[] = [];
  let call = 0;
  bridge().on('assets_game_dir', () => '/games/nanos');
  bridge().on('assets_installed_version', () => null);
  bridge().on('assets_sync', (args) => {
    const answer = answers[call++] ?? { result: { downloadedBytes: 0, downloadedFiles: 0, version: 'v2' } };
    if (answer === 'hold') return new Promise((resolve, reject) => held.push({ channel: args.onEvent, resolve, reject }));
    if ('error' in answer) return Promise.reject(answer.error);
    return answer.result;
  });
  return held;
}

const playButton = (name: RegExp | string) => screen.findByRole('button', { name });
const toastTitles = () => toastStore.getState().toasts.map((toast) => toast.title);

beforeEach(() => {
  bridge().reset();
  assetStatusStore.getState().clear();
  settingsStore.setState({ assetsAutoUpdate: true, gameLaunchBehavior: 'minimize' });
  toastStore.setState({ toasts: [] });
});

describe('pressing Play in the launcher', () => {
  it('shares one download between presses, shows its progress, launches through Steam and minimises', async () => {
    serve();
    // The background check on arrival finds the pack installed; the press then finds it missing.
    let installedAsks = 0;
    const held = scriptSync(['hold']);
    bridge().on('assets_installed_version', () => (installedAsks++ === 0 ? 'v2' : null));
    renderApp({ entries: ['/servers'] });
    const play = await playButton('Jouer');
    await waitFor(() => expect(assetStatusStore.getState().byServer.s1?.status).toBe('ready'));

    fireEvent.click(play);
    fireEvent.click(play);
    await waitFor(() => expect(held).toHaveLength(1));
    const channel = held[0]!.channel;
    act(() => bridge().deliver(channel, 0, { phase: 'downloading', doneBytes: 1024, totalBytes: 2048, doneFiles: 1, totalFiles: 2 }));
    expect(await playButton('Ressources 50 %')).toBeInTheDocument();
    const panel = screen.getByText('Téléchargement des ressources — Origin').closest('div')!.parentElement!;
    expect(within(panel).getByText('50 %')).toBeInTheDocument();

    act(() => held[0]!.resolve({ version: 'v2', downloadedBytes: 2048, downloadedFiles: 2 }));
    await waitFor(() => expect(bridge().commands('window:minimize')).toHaveLength(1));
    expect(bridge().commands('assets_sync')).toHaveLength(1);
    expect(bridge().commands('opener:open-url').map((call) => call.args)).toEqual([{ url: steamUrl }]);
    expect(launches).toBe(1);
    expect(toastTitles()).toContain('Lancement de Origin');
  });

  it('with automatic update off, offers the update a press finds and does not launch', async () => {
    settingsStore.setState({ assetsAutoUpdate: false });
    serve();
    scriptSync([
      { result: { downloadedBytes: 0, downloadedFiles: 0, version: 'v2' } },
      { result: { downloadedBytes: 2048, downloadedFiles: 2, version: 'v2' } },
    ]);
    renderApp({ entries: ['/servers'] });
    const play = await playButton('Jouer');
    await waitFor(() => expect(assetStatusStore.getState().byServer.s1?.status).toBe('ready'));
    fireEvent.click(play);
    expect(await playButton('Mettre à jour (2 Ko)')).toBeInTheDocument();
    expect(toastTitles()).toContain('Mise à jour des ressources de Origin disponible : clique sur «\u00a0Mettre à jour\u00a0» avant de jouer.');
    expect(launches).toBe(0);
    expect(bridge().commands('assets_sync').map((call) => (call.args.request as { dryRun: boolean }).dryRun)).toEqual([true, true]);
  });

  it('quits with code 0 only once the Steam URL was handed over', async () => {
    settingsStore.setState({ gameLaunchBehavior: 'close' });
    serve();
    scriptSync([]);
    bridge().on('assets_installed_version', () => 'v2');
    renderApp({ entries: ['/servers'] });
    const play = await playButton('Jouer');
    await waitFor(() => expect(assetStatusStore.getState().byServer.s1?.status).toBe('ready'));
    fireEvent.click(play);
    await waitFor(() => expect(bridge().commands('process:exit')).toHaveLength(1));
    const order = bridge().calls.map((call) => call.command).filter((command) => command === 'opener:open-url' || command === 'process:exit');
    expect(order).toEqual(['opener:open-url', 'process:exit']);
    expect(bridge().commands('process:exit')[0]!.args).toEqual({ code: 0 });
    expect(toastTitles()).toContain('Lancement de Origin');
  });

  it('opens the rules from the play button and moves the server on once accepted', async () => {
    let accepted = false;
    serve(() => (accepted ? { kind: 'READY' } : { kind: 'RULES_PENDING', rulebookId: 'rb1', rulebookTitle: 'Règlement Origin', version: 3 }));
    scriptSync([]);
    bridge().on('assets_installed_version', () => 'v2');
    server.use(
      http.get(`${apiBaseUrl}/rules/rb1`, () =>
        HttpResponse.json({
          id: 'rb1',
          title: 'Règlement Origin',
          serverId: 's1',
          serverName: 'Origin',
          currentVersion: { id: 'v3', version: 3, changelog: null, publishedAt: '2026-12-01T09:00:00Z' },
          accepted,
          acceptedAt: null,
          content: '## Respect\n\nPas de freekill.',
        }),
      ),
      http.post(`${apiBaseUrl}/rules/rb1/accept`, () => {
        accepted = true;
        return new HttpResponse(null, { status: 204 });
      }),
    );
    renderApp({ entries: ['/servers'] });
    fireEvent.click(await playButton('Lire le règlement'));
    const dialog = await screen.findByRole('dialog');
    expect(await within(dialog).findByText('Pas de freekill.')).toBeInTheDocument();
    expect(within(dialog).getByText("Version 3 · publiée le 01/12 — Lis le règlement jusqu'au bout avant de l'accepter.")).toBeInTheDocument();
    fireEvent.click(within(dialog).getByRole('button', { name: "J'ai lu et j'accepte" }));
    await waitFor(() => expect(screen.queryByRole('dialog')).toBeNull());
    expect(await playButton('Jouer')).toBeInTheDocument();
  });

  it('offers a retry on the panel after a failed download, which then succeeds', async () => {
    serve();
    scriptSync([{ error: 'network: Connexion au serveur de fichiers perdue' }]);
    renderApp({ entries: ['/servers'] });
    expect(await screen.findByText('Ressources de Origin non téléchargées')).toBeInTheDocument();
    expect(screen.getByText('Connexion au serveur de fichiers perdue')).toBeInTheDocument();
    fireEvent.click(screen.getByRole('button', { name: 'Réessayer' }));
    await waitFor(() => expect(screen.queryByText('Ressources de Origin non téléchargées')).toBeNull());
    expect(assetStatusStore.getState().byServer.s1?.status).toBe('ready');
  });
});
