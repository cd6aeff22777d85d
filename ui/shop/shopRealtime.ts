// Pushed order and wallet changes replace the cached copies at once.
import { queryKeys } from '../api/queryKeys';
import { realtimeEvents } from '../realtime/realtimeEvents';
import { isPayloadObject, type RealtimeSubscription } from '../realtime/realtimeSubscriber';

export const shopSubscription: RealtimeSubscription = ({ queryClient }) => ({
  handlers: {
    [realtimeEvents.ORDER_UPDATED](payload) {
      if (!isPayloadObject(payload) || typeof payload.id !== 'string') return;
      // Created even when no screen has loaded it, so opening the order shows the pushed state.
      queryClient.setQueryData(queryKeys.shop.order(payload.id), payload);
      void queryClient.invalidateQueries({ queryKey: queryKeys.shop.orders(), exact: true });
    },
    [realtimeEvents.WALLET_UPDATED](payload) {
      if (!isPayloadObject(payload) || !Number.isInteger(payload.balance)) return;
      queryClient.setQueryData(queryKeys.wallet.all(), payload);
      void queryClient.invalidateQueries({ queryKey: queryKeys.wallet.history() });
    },
  },
});
