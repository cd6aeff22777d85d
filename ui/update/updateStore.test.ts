import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { createFakeBridge } from '../test/fakeBridge';
import { pillVisible } from './UpdatePill';
import { promptVisible } from './UpdatePrompt';
import type { UpdateRecord } from './updater';
import { createUpdateStore, downloadPercent } from './updateStore';

const offer = (version: string, rid: number): UpdateRecord => ({
  rid,
  currentVersion: '0.6.2',
  version,
  date: '2026-12-01T10:00:00Z',
  body: 'Corrections',
  rawJson: { version },
});

/** The shell's feed: what the next checks find, or "down" when the network fails. */
type Feed = UpdateRecord | null | 'down';

function setup({ desktop = true }: { desktop?: boolean } = {}) {
  const bridge = createFakeBridge();
  window.__KESTROVA_BRIDGE__ = bridge.bridge;
  let feed: Feed = null;
  bridge.on('app:version', () => '0.6.2');
  bridge.on('updater:check', () => (feed === 'down' ? Promise.reject('error sending request for url') : feed));
  const upToDate = vi.fn();
  const store = createUpdateStore({ desktop, onUpToDate: upToDate });
  const shown = () => ({ prompt: promptVisible(store.getState()), pill: pillVisible(store.getState()) });
  return { bridge, store, upToDate, shown, setFeed: (next: Feed) => void (feed = next) };
}

let warn: ReturnType<typeof vi.spyOn>;
beforeEach(() => {
  warn = vi.spyOn(console, 'warn').mockImplementation(() => undefined);
});
afterEach(() => {
  delete window.__KESTROVA_BRIDGE__;
  warn.mockRestore();
});

describe('update checks', () => {
  it.each([
    ['nothing newer', null, 1, 0],
    ['the network down', 'down', 0, 1],
  ] as const)('a manual check with %s: toasts %i, warns %i', async (_, feed, toasts, warnings) => {
    const { store, upToDate, setFeed, bridge } = setup();
    setFeed(feed);
    await store.getState().runManualUpdateCheck();
    expect(upToDate).toHaveBeenCalledTimes(toasts);
    expect(warn).toHaveBeenCalledTimes(warnings);
    expect(bridge.commands('updater:check')).toEqual([{ command: 'updater:check', args: { timeout: 15_000 } }]);
    expect(store.getState()).toMatchObject({ phase: 'idle', available: null, currentVersion: '0.6.2' });
  });

  it('keeps the update it knew when a later check fails, and reports no result', async () => {
    const { store, setFeed } = setup();
    setFeed(offer('0.6.3', 1));
    await store.getState().check();
    setFeed('down');
    await expect(store.getState().check()).resolves.toBeNull();
    expect(store.getState()).toMatchObject({ phase: 'idle', available: { version: '0.6.3' } });
  });

  it('checks nothing outside the desktop shell', async () => {
    const { store, bridge, upToDate } = setup({ desktop: false });
    await store.getState().runManualUpdateCheck();
    await expect(store.getState().check()).resolves.toBeNull();
    expect(bridge.calls).toEqual([]);
    expect(upToDate).not.toHaveBeenCalled();
    expect(store.getState().lastCheckedAt).toBe(0);
  });

  it('postponing moves the offer to the pill; automatic checks leave it there, a manual check offers it again', async () => {
    const { store, setFeed, shown, upToDate } = setup();
    setFeed(offer('0.6.3', 1));
    await store.getState().check();
    expect(shown()).toEqual({ prompt: true, pill: false });
    store.getState().dismiss();
    expect(shown()).toEqual({ prompt: false, pill: true });
    await store.getState().check();
    expect(shown()).toEqual({ prompt: false, pill: true });
    await store.getState().runManualUpdateCheck();
    expect(shown()).toEqual({ prompt: true, pill: false });
    expect(upToDate).not.toHaveBeenCalled();
  });

  it('a newer release after a postponed one is offered again', async () => {
    const { store, setFeed, shown } = setup();
    setFeed(offer('0.6.3', 1));
    await store.getState().check();
    store.getState().dismiss();
    await store.getState().check();
    expect(shown()).toEqual({ prompt: false, pill: true });
    setFeed(offer('0.6.4', 2));
    await store.getState().check();
    expect(shown()).toEqual({ prompt: true, pill: false });
  });

  it('does not start a check while one runs', async () => {
    const { store, bridge } = setup();
    let answer: (value: unknown) => void = () => undefined;
    bridge.on('updater:check', () => new Promise((resolve) => (answer = resolve)));
    const first = store.getState().check();
    await vi.waitFor(() => expect(bridge.commands('updater:check')).toHaveLength(1));
    expect(store.getState().phase).toBe('checking');
    await expect(store.getState().check()).resolves.toBeNull();
    answer(offer('0.6.3', 1));
    await expect(first).resolves.toMatchObject({ version: '0.6.3' });
    expect(bridge.commands('updater:check')).toHaveLength(1);
  });
});

describe('installing', () => {
  /** Holds the download until the test ends it; the test sends the progress events. */
  function holdDownload(bridge: ReturnType<typeof createFakeBridge>) {
    const held: { channel?: unknown; resolve(): void; reject(text: string): void } = { resolve: () => undefined, reject: () => undefined };
    let index = 0;
    bridge.on(
      'updater:download-and-install',
      (args) =>
        new Promise<null>((resolve, reject) => {
          held.channel = args.onEvent;
          held.resolve = () => resolve(null);
          held.reject = reject;
        }),
    );
    const send = (message: unknown) => bridge.deliver(held.channel, index++, message);
    return { held, send };
  }

  async function offered() {
    const context = setup();
    context.setFeed(offer('0.6.3', 7));
    await context.store.getState().check();
    return context;
  }

  it('follows the download, then installs and restarts', async () => {
    const { store, bridge } = await offered();
    const { held, send } = holdDownload(bridge);
    const done = store.getState().install();
    await vi.waitFor(() => expect(held.channel).toBeDefined());
    expect(bridge.commands('updater:download-and-install')[0]?.args).toMatchObject({ rid: 7 });
    expect(store.getState()).toMatchObject({ phase: 'downloading', downloaded: 0, total: null, error: null });
    send({ event: 'Started', data: { contentLength: 1000 } });
    send({ event: 'Progress', data: { chunkLength: 300 } });
    send({ event: 'Progress', data: { chunkLength: 450 } });
    expect(store.getState()).toMatchObject({ phase: 'downloading', downloaded: 750, total: 1000 });
    send({ event: 'Finished' });
    expect(store.getState().phase).toBe('installing');
    expect(bridge.names()).not.toContain('process:restart');
    held.resolve();
    await done;
    expect(bridge.names().at(-1)).toBe('process:restart');
  });

  it('a cancelled download goes back to idle with the version postponed, and shows no failure', async () => {
    const { store, bridge, shown } = await offered();
    const { held, send } = holdDownload(bridge);
    bridge.on('updater:cancel', () => {
      held.reject('mise à jour annulée');
      return null;
    });
    const attempt = store.getState().install();
    await vi.waitFor(() => expect(held.channel).toBeDefined());
    send({ event: 'Started', data: { contentLength: 1000 } });
    await store.getState().cancelDownload();
    await attempt;
    expect(bridge.commands('updater:cancel')[0]?.args).toEqual({ rid: 7 });
    expect(store.getState()).toMatchObject({ phase: 'idle', error: null, dismissedVersion: '0.6.3' });
    expect(shown()).toEqual({ prompt: false, pill: true });
    expect(bridge.names()).not.toContain('process:restart');
  });

  it('a download without announced size keeps the size unknown', async () => {
    const { store, bridge } = await offered();
    const { held, send } = holdDownload(bridge);
    void store.getState().install();
    await vi.waitFor(() => expect(held.channel).toBeDefined());
    send({ event: 'Started', data: {} });
    send({ event: 'Progress', data: { chunkLength: 4096 } });
    expect(store.getState()).toMatchObject({ downloaded: 4096, total: null });
    expect(downloadPercent(store.getState().downloaded, store.getState().total)).toBeNull();
  });

  it('a refused signature ends in the error state without restarting; retry starts over, later postpones', async () => {
    const { store, bridge, shown } = await offered();
    const { held, send } = holdDownload(bridge);
    const attempt = store.getState().install();
    await vi.waitFor(() => expect(held.channel).toBeDefined());
    send({ event: 'Started', data: { contentLength: 10 } });
    send({ event: 'Progress', data: { chunkLength: 10 } });
    send({ event: 'Finished' });
    held.reject('signature: la signature ne correspond pas à la clé publique');
    await attempt;
    expect(store.getState()).toMatchObject({ phase: 'error', error: 'signature: la signature ne correspond pas à la clé publique' });
    expect(bridge.names()).not.toContain('process:restart');
    // A check does not run over a shown failure.
    await store.getState().check();
    expect(bridge.commands('updater:check')).toHaveLength(1);

    held.channel = undefined;
    void store.getState().install();
    await vi.waitFor(() => expect(held.channel).toBeDefined());
    expect(store.getState()).toMatchObject({ phase: 'downloading', downloaded: 0, total: null, error: null });
    held.reject('network: connexion interrompue');
    await vi.waitFor(() => expect(store.getState().phase).toBe('error'));

    store.getState().dismissError();
    expect(store.getState()).toMatchObject({ phase: 'idle', error: null, dismissedVersion: '0.6.3' });
    expect(shown()).toEqual({ prompt: false, pill: true });
  });

  it('does nothing without an update', async () => {
    const { store, bridge } = setup();
    await store.getState().install();
    expect(store.getState().phase).toBe('idle');
    expect(bridge.calls).toEqual([]);
  });
});

describe('downloadPercent', () => {
  it.each([
    [0, null, null],
    [500, 0, null],
    [0, 1000, 0],
    [1, 3, 33],
    [2, 3, 67],
    // 29/200 is 14.5: a half goes upward, even where floating point lands just below it.
    [29, 200, 15],
    [199, 200, 100],
    [350, 200, 100],
  ])('%i of %s bytes is %s', (downloaded, total, expected) => {
    expect(downloadPercent(downloaded, total)).toBe(expected);
  });
});
