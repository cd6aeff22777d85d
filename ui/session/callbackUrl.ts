export const appCallbackPrefix = 'kestrova://auth/callback';

export function isAuthCallbackUrl(url: string): boolean {
  return url.startsWith(appCallbackPrefix) || url.includes('#/auth/callback');
}

export interface CallbackParams {
  state: string | null;
  code: string | null;
  error: string | null;
}

/** Reads the query of a callback, whether it came as a deep link or as the web interface's address. */
export function readCallbackParams(url: string): CallbackParams {
  const text = url.replace('#/', '');
  const queryStart = text.indexOf('?');
  const query = new URLSearchParams(queryStart === -1 ? '' : text.slice(queryStart + 1).split('#')[0]);
  return { state: query.get('state'), code: query.get('code'), error: query.get('error') };
}
