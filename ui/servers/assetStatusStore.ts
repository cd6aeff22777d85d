import { createStore, useStore, type StoreApi } from 'zustand';

export type AssetStatus = 'idle' | 'checking' | 'syncing' | 'ready' | 'outdated' | 'error' | 'unavailable';

/** Live progress of a visible sync, as the panel and buttons show it. */
export interface SyncProgress {
  phase: 'checking' | 'downloading';
  pack: string;
  checked: number;
  toCheck: number;
  doneBytes: number;
  totalBytes: number;
  doneFiles: number;
  totalFiles: number;
  /** Smoothed bytes per second; 0 until the first sample. */
  speed: number;
}

export interface PendingUpdate {
  bytes: number;
  files: number;
}

export interface ServerAssetStatus {
  status: AssetStatus;
  serverName: string;
  progress: SyncProgress | null;
  pending: PendingUpdate | null;
  error: string | null;
}

export const defaultAssetStatus: ServerAssetStatus = { status: 'idle', serverName: '', progress: null, pending: null, error: null };

export interface AssetStatusState {
  byServer: Record<string, ServerAssetStatus>;
  /** Merges the fields into the server's current (or default) record. */
  update(serverId: string, fields: Partial<ServerAssetStatus>): void;
  clear(): void;
}

export type AssetStatusStore = StoreApi<AssetStatusState>;

export function createAssetStatusStore(): AssetStatusStore {
  return createStore<AssetStatusState>()((set) => ({
    byServer: {},
    update: (serverId, fields) =>
      set((state) => ({
        byServer: { ...state.byServer, [serverId]: { ...(state.byServer[serverId] ?? defaultAssetStatus), ...fields } },
      })),
    clear: () => set({ byServer: {} }),
  }));
}

export function assetStatusOf(store: AssetStatusStore, serverId: string): ServerAssetStatus {
  return store.getState().byServer[serverId] ?? defaultAssetStatus;
}

/** In memory only: emptied by the settings page's cache clear. */
export const assetStatusStore = createAssetStatusStore();

export function useAssetStatus(serverId: string, store: AssetStatusStore = assetStatusStore): ServerAssetStatus {
  return useStore(store, (state) => state.byServer[serverId] ?? defaultAssetStatus);
}

export function useAllAssetStatuses(store: AssetStatusStore = assetStatusStore): Record<string, ServerAssetStatus> {
  return useStore(store, (state) => state.byServer);
}
