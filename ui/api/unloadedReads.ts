import { onlineManager, type QueryClient } from '@tanstack/react-query';
import { ApiError, isApiError, networkErrorMessage } from './apiError';

/** A read that got no answer because the community service cannot be reached. */
export function isServiceUnreachable(error: unknown): boolean {
  return isApiError(error) && error.status === 0;
}

/**
 * While the service cannot be reached, every fetch waits paused; a read that never
 * loaded would show its skeleton for as long as the outage lasts. Such a read shows
 * the unreachable-service failure instead. Its fetch stays paused underneath, so it
 * completes by itself (and the page fills in) as soon as the service answers again.
 */
export function failUnloadedReadsWhileOffline(
  client: QueryClient,
  manager: Pick<typeof onlineManager, 'isOnline'> = onlineManager,
): () => void {
  return client.getQueryCache().subscribe((event) => {
    if (event.type !== 'updated' || manager.isOnline()) return;
    const { state } = event.query;
    if (state.status !== 'pending' || state.fetchStatus !== 'paused') return;
    event.query.setState({
      ...state,
      status: 'error',
      error: new ApiError(0, 'network_error', networkErrorMessage),
      errorUpdatedAt: Date.now(),
    });
  });
}
