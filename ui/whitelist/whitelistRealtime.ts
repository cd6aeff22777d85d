// A staff decision or an interview reminder changes the applicant's overview and player states.
import { queryKeys } from '../api/queryKeys';
import { realtimeEvents } from '../realtime/realtimeEvents';
import { isPayloadObject, type RealtimeSubscription } from '../realtime/realtimeSubscriber';

const WHITELIST_TYPES: readonly unknown[] = ['WHITELIST_DECISION', 'INTERVIEW_REMINDER'];

export const whitelistSubscription: RealtimeSubscription = ({ queryClient }) => ({
  handlers: {
    [realtimeEvents.NOTIFICATION_NEW](payload) {
      if (!isPayloadObject(payload) || !WHITELIST_TYPES.includes(payload.type)) return;
      void queryClient.invalidateQueries({ queryKey: queryKeys.whitelist.all() });
      void queryClient.invalidateQueries({ queryKey: queryKeys.servers.all() });
    },
  },
});
