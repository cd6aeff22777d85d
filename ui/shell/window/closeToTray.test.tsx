import { renderHook } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';

/** A stand-in for the shell's bridge object that records calls and can fire events. */
function installFakeBridge() {
  const callbacks = new Map<number, (payload: unknown) => void>();
  const calls: string[] = [];
  let nextId = 1;
  window.__KESTROVA_BRIDGE__ = {
    windowLabel: 'main',
    invoke: async (command: string, args?: Record<string, unknown>) => {
      calls.push(command);
      if (command === 'event:listen') return args?.handler;
      return null;
    },
    transformCallback: (callback: (payload: unknown) => void) => {
      const id = nextId++;
      callbacks.set(id, callback);
      return id;
    },
    unregisterCallback: (id: number) => void callbacks.delete(id),
  };
  return {
    calls,
    requestClose: () => {
      for (const callback of callbacks.values()) callback({ event: 'window://close-requested', id: 1, payload: null });
    },
  };
}

afterEach(() => {
  delete window.__KESTROVA_BRIDGE__;
  vi.resetModules();
});

describe('close to tray', () => {
  it.each([
    [false, 'window:destroy'],
    [true, 'window:hide'],
  ])('with closeToTray %s, a close request leads to %s', async (closeToTray, expected) => {
    const bridge = installFakeBridge();
    vi.resetModules();
    const { useCloseToTray } = await import('./closeToTray');
    const { settingsStore } = await import('../../settings/settingsStore');
    settingsStore.getState().update({ closeToTray });
    const { unmount } = renderHook(() => useCloseToTray());
    await vi.waitFor(() => expect(bridge.calls).toContain('event:listen'));
    bridge.requestClose();
    await vi.waitFor(() => expect(bridge.calls.at(-1)).toBe(expected));
    expect(bridge.calls).not.toContain(expected === 'window:hide' ? 'window:destroy' : 'window:hide');
    unmount();
    await vi.waitFor(() => expect(bridge.calls).toContain('event:unlisten'));
  });

  it('does nothing in a plain browser', async () => {
    vi.resetModules();
    const { windowControls } = await import('./windowControls');
    await expect(windowControls.close()).resolves.toBeUndefined();
    await expect(windowControls.minimize()).resolves.toBeUndefined();
  });
});
