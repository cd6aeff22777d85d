// The only reader of the build's settings: the native build writes them into
// the Vite env folder, so the desktop build and the web build agree.

const env = import.meta.env;

function withoutTrailingSlash(url: string): string {
  return url.endsWith('/') ? url.slice(0, -1) : url;
}

function nonEmpty(value: string | undefined): string | undefined {
  const trimmed = value?.trim();
  return trimmed ? trimmed : undefined;
}

export interface BuildSettings {
  /** Community API origin, without a trailing "/". */
  apiBaseUrl: string;
  /** Release feed of the launcher, absent in builds without updates. */
  updateFeedUrl: string | undefined;
  /** Host allowed to serve images embedded in ticket threads. */
  chatImageHost: string | undefined;
  /** Test and development web builds only: keep the refresh token in the tab's session storage. */
  devSessionRefreshToken: boolean;
}

export function readBuildSettings(source: Partial<Record<keyof ImportMetaEnv, string>>): BuildSettings {
  return {
    apiBaseUrl: withoutTrailingSlash(nonEmpty(source.VITE_API_BASE_URL) ?? 'http://localhost:3000'),
    updateFeedUrl: nonEmpty(source.VITE_UPDATE_FEED_URL),
    chatImageHost: nonEmpty(source.VITE_CHAT_IMAGE_HOST),
    devSessionRefreshToken: source.VITE_DEV_SESSION_REFRESH_TOKEN === '1',
  };
}

export const buildSettings: BuildSettings = readBuildSettings(env);
export const apiBaseUrl: string = buildSettings.apiBaseUrl;
