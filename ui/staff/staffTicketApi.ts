import type { Assignee, TicketUpdate } from '@kestrova/contracts';
import { keepPreviousData, useQuery } from '@tanstack/react-query';
import { authorizedRequest } from '../api/client';
import { decodeOrThrow, integerAtLeast, list, record, text, type Decoder } from '../api/decode';
import { queryKeys } from '../api/queryKeys';
import { ticketSummaryDecoder, type TicketSummary } from '../tickets/records';
import { sendTicketWrite } from '../tickets/ticketApi';

export type QueueFilter = 'todo' | 'mine' | 'all';
export const queueFilters: readonly QueueFilter[] = ['todo', 'mine', 'all'];

/** The query of a filter, keys in the order they are sent; unset keys are left out. */
export function queueQuery(filter: QueueFilter): Record<string, string | number> {
  return {
    pageSize: 50,
    ...(filter === 'all' ? {} : { status: 'active' }),
    ...(filter === 'mine' ? { assignee: 'me' } : {}),
  };
}

export function queuePath(filter: QueueFilter): string {
  const query = new URLSearchParams(Object.entries(queueQuery(filter)).map(([key, value]) => [key, String(value)]));
  return `/staff/tickets?${query}`;
}

const pageDecoder = record<{ items: TicketSummary[]; total: number }>({ items: list(ticketSummaryDecoder), total: integerAtLeast(0) });
const assigneesDecoder: Decoder<Assignee[]> = list(record<Assignee>({ id: text, displayName: text }));

export function useTicketQueue(filter: QueueFilter) {
  return useQuery({
    queryKey: queryKeys.tickets.staff(queueQuery(filter)),
    queryFn: async () => decodeOrThrow(pageDecoder, await authorizedRequest<unknown>(queuePath(filter))).items,
    // The previous queue stays on screen while another filter loads.
    placeholderData: keepPreviousData,
  });
}

export function useAssignees(ticketId: string, enabled: boolean) {
  return useQuery({
    queryKey: queryKeys.tickets.assignees(ticketId),
    queryFn: async () => decodeOrThrow(assigneesDecoder, await authorizedRequest<unknown>(`/staff/tickets/${encodeURIComponent(ticketId)}/assignees`)),
    enabled,
  });
}

export const updateTicket = (id: string, update: TicketUpdate) => sendTicketWrite(`/staff/tickets/${encodeURIComponent(id)}`, 'PATCH', update);
