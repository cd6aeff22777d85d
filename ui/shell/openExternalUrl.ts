import { invoke, isDesktop } from './bridge';

/**
 * Opens an outside link: through the system's default handler inside the
 * launcher (browser, Steam…), in a new tab without opener in a browser.
 */
export function openExternalUrl(url: string, desktop: boolean = isDesktop): Promise<void> {
  if (desktop) return invoke('opener:open-url', { url }).then(() => undefined);
  window.open(url, '_blank', 'noopener,noreferrer');
  return Promise.resolve();
}
