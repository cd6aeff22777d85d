// Ticket activity marks the lists, the staff summary and the named ticket stale;
// the screens showing them refetch.
import { queryKeys } from '../api/queryKeys';
import { realtimeEvents } from '../realtime/realtimeEvents';
import { isPayloadObject, type RealtimeSubscription } from '../realtime/realtimeSubscriber';

export const ticketSubscription: RealtimeSubscription = ({ queryClient }) => ({
  handlers: {
    [realtimeEvents.TICKET_UPDATED](payload) {
      void queryClient.invalidateQueries({ queryKey: queryKeys.tickets.mine() });
      void queryClient.invalidateQueries({ queryKey: queryKeys.tickets.staffAll() });
      void queryClient.invalidateQueries({ queryKey: queryKeys.tickets.summary() });
      const ticketId = isPayloadObject(payload) ? payload.ticketId : undefined;
      if (typeof ticketId === 'string' && ticketId !== '') {
        void queryClient.invalidateQueries({ queryKey: queryKeys.tickets.detail(ticketId) });
      }
    },
  },
});
