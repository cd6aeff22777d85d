/**
 * The name of the player's operating system as the texts use it ("Lancer au démarrage de
 * Windows"), read from the web view's own description of its platform: the same interface
 * runs in the Windows and the Linux shells.
 */
export function systemNameOf(platform: string): string {
  if (/win/i.test(platform)) return 'Windows';
  if (/mac/i.test(platform)) return 'macOS';
  if (/linux|x11|cros/i.test(platform)) return 'Linux';
  // The launcher's first home: an unknown platform reads as before.
  return 'Windows';
}

function describedPlatform(): string {
  if (typeof navigator === 'undefined') return '';
  const hinted = (navigator as Navigator & { userAgentData?: { platform?: string } }).userAgentData?.platform;
  return hinted || navigator.platform || navigator.userAgent;
}

export const hostSystemName: string = systemNameOf(describedPlatform());
