// The ticket calls, their cache entries, and what every ticket write does to the cache.
import type { NewMessageRequest, NewTicketRequest } from '@kestrova/contracts';
import { useQuery, type QueryClient } from '@tanstack/react-query';
import { authorizedRequest } from '../api/client';
import { decodeOrThrow, list } from '../api/decode';
import { queryKeys } from '../api/queryKeys';
import { ticketCategoryDecoder, ticketDecoder, ticketSummaryDecoder, ticketUploadDecoder, type Ticket, type TicketUpload } from './records';

const ticketPath = (id: string) => `/tickets/${encodeURIComponent(id)}`;

export function useTicketCategories() {
  return useQuery({
    queryKey: queryKeys.tickets.categories(),
    queryFn: async () => decodeOrThrow(list(ticketCategoryDecoder), await authorizedRequest<unknown>('/tickets/categories')),
    staleTime: 300_000,
  });
}

export function useMyTickets() {
  return useQuery({
    queryKey: queryKeys.tickets.mine(),
    queryFn: async () => decodeOrThrow(list(ticketSummaryDecoder), await authorizedRequest<unknown>('/tickets')),
  });
}

export function useTicket(id: string) {
  return useQuery({
    queryKey: queryKeys.tickets.detail(id),
    queryFn: async () => decodeOrThrow(ticketDecoder, await authorizedRequest<unknown>(ticketPath(id))),
  });
}

/** Sends a ticket write; the answer is the ticket as it now is. */
export async function sendTicketWrite(path: string, method: 'POST' | 'PATCH', body?: object): Promise<Ticket> {
  const answer = await authorizedRequest<unknown>(path, { method, body: body === undefined ? undefined : JSON.stringify(body) });
  return decodeOrThrow(ticketDecoder, answer);
}

/** After a write: the answer becomes the cached detail; every list and the staff summary go stale. */
export function storeTicketWrite(queryClient: QueryClient, ticket: Ticket): void {
  queryClient.setQueryData(queryKeys.tickets.detail(ticket.id), ticket);
  void queryClient.invalidateQueries({ queryKey: queryKeys.tickets.mine() });
  void queryClient.invalidateQueries({ queryKey: queryKeys.tickets.staffAll() });
  void queryClient.invalidateQueries({ queryKey: queryKeys.tickets.summary() });
}

export const openTicket = (request: NewTicketRequest) => sendTicketWrite('/tickets', 'POST', request);
export const replyToTicket = (id: string, request: NewMessageRequest) => sendTicketWrite(`${ticketPath(id)}/messages`, 'POST', request);
export const closeTicket = (id: string) => sendTicketWrite(`${ticketPath(id)}/close`, 'POST');

/** The image goes as a form; the client leaves its content type to the browser. */
export async function uploadImage(file: File): Promise<TicketUpload> {
  const form = new FormData();
  form.append('file', file, file.name);
  return decodeOrThrow(ticketUploadDecoder, await authorizedRequest<unknown>('/tickets/uploads', { method: 'POST', body: form }));
}
