import { QueryClient } from '@tanstack/react-query';
import { failUnloadedReadsWhileOffline } from './unloadedReads';

/** Cache policy shared by every read; features override freshness where they need to. */
export const cacheDefaults = {
  staleTime: 30_000,
  gcTime: 5 * 60_000,
  retry: 1,
  retryDelay: 1_000,
  refetchOnWindowFocus: false,
} as const;

export function createQueryClient(): QueryClient {
  const client = new QueryClient({
    defaultOptions: {
      queries: { ...cacheDefaults },
      mutations: { retry: false },
    },
  });
  failUnloadedReadsWhileOffline(client);
  return client;
}

/** The interface's result cache; emptied at sign-out by the session. */
export const queryClient: QueryClient = createQueryClient();
