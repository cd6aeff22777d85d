import { useQuery } from '@tanstack/react-query';
import { authorizedRequest } from '../../api/client';
import { hasPermission, Permission } from '../../api/permissions';
import { queryKeys } from '../../api/queryKeys';
import { useViewer } from '../viewer';

interface TicketQueueSummary {
  awaiting: number;
}

/** Staff tickets awaiting an answer; asked only of users who handle them. */
export function useAwaitingTicketCount(): number {
  const { me } = useViewer();
  const allowed = me !== null && hasPermission(me.roles, Permission.TICKETS_WHITELIST_HANDLE);
  const summary = useQuery({
    queryKey: queryKeys.tickets.summary(),
    queryFn: () => authorizedRequest<TicketQueueSummary>('/staff/tickets/summary'),
    enabled: allowed,
    refetchInterval: 60_000,
  });
  return allowed ? (summary.data?.awaiting ?? 0) : 0;
}
