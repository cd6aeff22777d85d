import type { QueryClient } from '@tanstack/react-query';
import { launcherAppearanceStorageKey } from '../session/launcherAppearanceStorageKey';

export interface ClearCacheDeps {
  storage: Pick<Storage, 'removeItem'>;
  /** Desktop only; absent in a browser. */
  clearIndexes?: () => Promise<void>;
  clearAssetStatuses(): void;
  queryClient: QueryClient;
  done(): void;
}

/**
 * Forgets what the launcher keeps to go faster: the sign-in look, the local
 * asset indexes, the servers' resource statuses and every cached answer.
 * Settings and the session stay. The first two steps may fail; the rest still run.
 */
export async function clearCache(deps: ClearCacheDeps): Promise<void> {
  try {
    deps.storage.removeItem(launcherAppearanceStorageKey);
  } catch {
    // Storage refused: nothing was kept there anyway.
  }
  await deps.clearIndexes?.().catch(() => undefined);
  deps.clearAssetStatuses();
  void deps.queryClient.invalidateQueries();
  deps.done();
}
