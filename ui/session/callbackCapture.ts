import { useEffect } from 'react';
import { invoke, listen, shellEvents } from '../shell/bridge';
import { isAuthCallbackUrl } from './callbackUrl';

/**
 * In a browser the service sends the page back to "#/auth/callback?…": the
 * address is put back to "#/" before the router reads it, and handed over.
 */
export function takeBrowserCallbackUrl(location: Location = window.location, history: History = window.history): string | null {
  const href = location.href;
  if (!isAuthCallbackUrl(href)) return null;
  history.replaceState(history.state, '', '#/');
  return href;
}

/**
 * On the desktop the callback comes as a deep link: in the list the launcher
 * was started with, or later from the shell (a second launch forwards its URL).
 */
export function useDeepLinkCallbacks(enabled: boolean, handle: (url: string) => void): void {
  useEffect(() => {
    if (!enabled) return;
    let disposed = false;
    let unlisten: (() => Promise<void>) | undefined;
    const handleAll = (urls: unknown) => {
      if (!Array.isArray(urls)) return;
      for (const url of urls) if (typeof url === 'string' && isAuthCallbackUrl(url)) handle(url);
    };
    invoke<string[] | null>('deep-link:get-current').then(handleAll, () => undefined);
    listen<string[]>(shellEvents.newDeepLink, (event) => handleAll(event.payload)).then(
      (stop) => {
        if (disposed) void stop().catch(() => undefined);
        else unlisten = stop;
      },
      () => undefined,
    );
    return () => {
      disposed = true;
      void unlisten?.().catch(() => undefined);
    };
  }, [enabled, handle]);
}
