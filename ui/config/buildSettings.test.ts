import { describe, expect, it } from 'vitest';
import { readBuildSettings } from './buildSettings';

describe('build settings', () => {
  it('falls back to the local service and removes one trailing slash', () => {
    expect(readBuildSettings({}).apiBaseUrl).toBe('http://localhost:3000');
    expect(readBuildSettings({ VITE_API_BASE_URL: 'https://api.kestrova.fr/' }).apiBaseUrl).toBe('https://api.kestrova.fr');
    expect(readBuildSettings({ VITE_API_BASE_URL: '  ', VITE_UPDATE_FEED_URL: '' })).toEqual({
      apiBaseUrl: 'http://localhost:3000',
      updateFeedUrl: undefined,
      chatImageHost: undefined,
      devSessionRefreshToken: false,
    });
  });
});
