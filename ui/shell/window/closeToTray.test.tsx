import { renderHook } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { createFakeBridge } from '../../test/fakeBridge';

/** The shell's bridge, able to fire the close request. */
function installFakeBridge() {
  const fake = createFakeBridge();
  window.__KESTROVA_BRIDGE__ = fake.bridge;
  return { ...fake, requestClose: () => fake.emit('window://close-requested', null) };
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
    await vi.waitFor(() => expect(bridge.names()).toContain('event:listen'));
    bridge.requestClose();
    await vi.waitFor(() => expect(bridge.names().at(-1)).toBe(expected));
    expect(bridge.names()).not.toContain(expected === 'window:hide' ? 'window:destroy' : 'window:hide');
    unmount();
    await vi.waitFor(() => expect(bridge.names()).toContain('event:unlisten'));
  });

  it('does nothing in a plain browser', async () => {
    vi.resetModules();
    const { windowControls } = await import('./windowControls');
    await expect(windowControls.close()).resolves.toBeUndefined();
    await expect(windowControls.minimize()).resolves.toBeUndefined();
  });
});
