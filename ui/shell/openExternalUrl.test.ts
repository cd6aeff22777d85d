import { afterEach, describe, expect, it, vi } from 'vitest';
import { openExternalUrl } from './openExternalUrl';

afterEach(() => {
  delete window.__KESTROVA_BRIDGE__;
  vi.restoreAllMocks();
});

describe('openExternalUrl', () => {
  it('hands the URL to the shell inside the launcher', async () => {
    const invoke = vi.fn(async () => null);
    window.__KESTROVA_BRIDGE__ = { invoke, transformCallback: () => 1, unregisterCallback: () => undefined, windowLabel: 'main' };
    await openExternalUrl('steam://connect/1.2.3.4:7777', true);
    expect(invoke).toHaveBeenCalledWith('opener:open-url', { url: 'steam://connect/1.2.3.4:7777' });
  });

  it('opens a new tab without opener in a browser', async () => {
    const open = vi.spyOn(window, 'open').mockReturnValue(null);
    await openExternalUrl('https://kestrova.fr/cgv', false);
    expect(open).toHaveBeenCalledWith('https://kestrova.fr/cgv', '_blank', 'noopener,noreferrer');
  });
});
