import { renderHook } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { takeBrowserCallbackUrl, useDeepLinkCallbacks } from './callbackCapture';
import { isAuthCallbackUrl } from './callbackUrl';
import { createFakeBridge } from '../test/fakeBridge';

const callback = 'kestrova://auth/callback?code=c1&state=s1';

/** The shell's bridge: answers the start-up links and delivers later ones as events. */
function installFakeBridge(startupLinks: string[] | null) {
  const fake = createFakeBridge();
  fake.on('deep-link:get-current', () => startupLinks);
  window.__KESTROVA_BRIDGE__ = fake.bridge;
  return { ...fake, deliver: (urls: string[]) => fake.emit('deep-link://new-url', urls) };
}

afterEach(() => {
  delete window.__KESTROVA_BRIDGE__;
});

describe('sign-in callbacks on the desktop', () => {
  it('hands over sign-in links from the start-up list and from later deliveries, and stops listening when gone', async () => {
    const bridge = installFakeBridge(['kestrova://shop/orders/o1', callback]);
    const handle = vi.fn();
    const { unmount } = renderHook(() => useDeepLinkCallbacks(true, handle));
    await vi.waitFor(() => expect(handle.mock.calls).toEqual([[callback]]));
    await vi.waitFor(() => expect(bridge.names()).toContain('event:listen'));

    bridge.deliver(['kestrova://auth/callback?error=cancelled&state=s2']);
    expect(handle).toHaveBeenLastCalledWith('kestrova://auth/callback?error=cancelled&state=s2');
    bridge.deliver(['kestrova://shop/orders/o2']);
    expect(handle).toHaveBeenCalledTimes(2);

    unmount();
    await vi.waitFor(() => expect(bridge.names()).toContain('event:unlisten'));
    expect(bridge.listening()).toBe(0);
  });

  it('asks nothing of the shell in a browser', () => {
    const bridge = installFakeBridge(null);
    renderHook(() => useDeepLinkCallbacks(false, vi.fn()));
    expect(bridge.names()).toEqual([]);
  });
});

describe('sign-in callback in a browser', () => {
  it('takes the callback address and puts the page back on "#/"', () => {
    const replaced: string[] = [];
    const history = { state: null, replaceState: (_s: unknown, _t: string, url: string) => void replaced.push(url) } as unknown as History;
    const href = 'http://localhost:4173/#/auth/callback?code=c1&state=s1';
    expect(takeBrowserCallbackUrl({ href } as Location, history)).toBe(href);
    expect(replaced).toEqual(['#/']);
    expect(takeBrowserCallbackUrl({ href: 'http://localhost:4173/#/servers' } as Location, history)).toBeNull();
    expect(replaced).toEqual(['#/']);
  });

  it.each([
    [callback, true],
    ['http://localhost:1420/#/auth/callback?state=x', true],
    ['kestrova://shop/orders/o1', false],
    ['https://kestrova.fr/auth/callback?code=x', false],
  ])('%s is a sign-in callback: %s', (url, expected) => {
    expect(isAuthCallbackUrl(url)).toBe(expected);
  });
});
