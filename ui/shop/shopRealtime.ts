// Pushed order and wallet changes replace the cached copies at once; an order never goes back a stage.
import { queryKeys } from '../api/queryKeys';
import { realtimeEvents } from '../realtime/realtimeEvents';
import { type RealtimeSubscription } from '../realtime/realtimeSubscriber';
import { newerOrder } from './freshness';
import { orderDecoder, walletDecoder, type Order, type Wallet } from './records';

export const shopSubscription: RealtimeSubscription = ({ queryClient }) => ({
  handlers: {
    [realtimeEvents.ORDER_UPDATED](payload) {
      const decoded = orderDecoder(payload);
      if (!decoded.ok) return;
      const order = decoded.value;
      // Created even when no screen has loaded it, so opening the order shows the pushed state.
      queryClient.setQueryData<Order>(queryKeys.shop.order(order.id), (current) => newerOrder(current, order));
      void queryClient.invalidateQueries({ queryKey: queryKeys.shop.orders(), exact: true });
    },
    [realtimeEvents.WALLET_UPDATED](payload) {
      const decoded = walletDecoder(payload);
      if (!decoded.ok) return;
      queryClient.setQueryData<Wallet>(queryKeys.wallet.all(), decoded.value);
      void queryClient.invalidateQueries({ queryKey: queryKeys.wallet.history() });
    },
  },
});
