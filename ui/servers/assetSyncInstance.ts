import { currentAccessToken } from '../api/client';
import { apiBaseUrl } from '../config/buildSettings';
import { settingsStore } from '../settings/settingsStore';
import { Channel, invoke, isDesktop } from '../shell/bridge';
import { assetStatusStore } from './assetStatusStore';
import { createAssetSync, type AssetProgressEvent } from './assetSync';
import { fetchServerAssets } from './serverApi';

/** The launcher's one sync queue: every sync of every server goes through it. */
export const assetSync = createAssetSync({
  desktop: isDesktop,
  invoke,
  openChannel: (onMessage) => new Channel<AssetProgressEvent>(onMessage),
  fetchAssets: fetchServerAssets,
  gameDir: () => settingsStore.getState().gameDir,
  accessToken: currentAccessToken,
  apiBaseUrl,
  store: assetStatusStore,
  now: () => performance.now(),
});

export const { syncServerAssets, cancelAssetSync } = assetSync;
