import { useQuery } from '@tanstack/react-query';
import { apiRequest } from '../api/client';
import { decodeOrThrow } from '../api/decode';
import { queryKeys } from '../api/queryKeys';
import { launcherAppearanceDecoder } from '../api/recordDecoders';
import { defaultLauncherAppearance, type LauncherAppearance } from '../api/records';
import { launcherAppearanceStorageKey } from './launcherAppearanceStorageKey';

function readStoredAppearance(storage: Storage): LauncherAppearance | null {
  try {
    const raw = storage.getItem(launcherAppearanceStorageKey);
    if (raw === null) return null;
    const decoded = launcherAppearanceDecoder(JSON.parse(raw));
    return decoded.ok ? decoded.value : null;
  } catch {
    return null;
  }
}

async function fetchLauncherAppearance(): Promise<LauncherAppearance> {
  const appearance = decodeOrThrow(launcherAppearanceDecoder, await apiRequest('/launcher/appearance'));
  localStorage.setItem(launcherAppearanceStorageKey, JSON.stringify(appearance));
  return appearance;
}

/** The sign-in backdrop; the copy stored at the last success stands in while the answer is pending. */
export function useLauncherAppearance(): LauncherAppearance {
  const query = useQuery({
    queryKey: queryKeys.launcherAppearance.all(),
    queryFn: fetchLauncherAppearance,
    staleTime: 300_000,
  });
  if (query.data) return query.data;
  if (query.isPending) return readStoredAppearance(localStorage) ?? defaultLauncherAppearance;
  return defaultLauncherAppearance;
}
