import { useInfiniteQuery, useQuery, type QueryClient } from '@tanstack/react-query';
import { isNotFound } from '../api/apiError';
import { authorizedRequest } from '../api/client';
import { decodeOrThrow } from '../api/decode';
import { queryKeys } from '../api/queryKeys';
import { newerOrder } from './freshness';
import {
  checkoutSessionDecoder,
  coinPackDecoder,
  orderDecoder,
  shopOverviewDecoder,
  walletDecoder,
  walletPageDecoder,
  type CheckoutSession,
  type CoinPack,
  type Order,
  type Wallet,
} from './records';

const historyPageSize = 20;

export function useShopOverview() {
  return useQuery({
    queryKey: queryKeys.shop.overview(),
    queryFn: async () => decodeOrThrow(shopOverviewDecoder, await authorizedRequest<unknown>('/shop')),
  });
}

/** The featured pack, or null when none is featured (the service answers nothing). */
export function useFeaturedPack() {
  return useQuery({
    queryKey: queryKeys.shop.featured(),
    queryFn: async (): Promise<CoinPack | null> => {
      const answer = await authorizedRequest<unknown>('/shop/featured');
      return answer === undefined || answer === null ? null : decodeOrThrow(coinPackDecoder, answer);
    },
  });
}

/** Read once, then changed only by its realtime event: the last copy received is the balance. */
export function useWallet() {
  return useQuery({
    queryKey: queryKeys.wallet.all(),
    queryFn: async (): Promise<Wallet> => decodeOrThrow(walletDecoder, await authorizedRequest<unknown>('/me/wallet')),
    staleTime: Infinity,
  });
}

export function useWalletHistory() {
  return useInfiniteQuery({
    queryKey: queryKeys.wallet.history(),
    queryFn: async ({ pageParam }) => {
      const query = new URLSearchParams({ limit: String(historyPageSize) });
      if (pageParam !== null) query.set('cursor', pageParam);
      return decodeOrThrow(walletPageDecoder, await authorizedRequest<unknown>(`/me/wallet/transactions?${query}`));
    },
    initialPageParam: null as string | null,
    getNextPageParam: (last) => last.nextCursor,
  });
}

export function useOrder(id: string) {
  return useQuery({
    queryKey: queryKeys.shop.order(id),
    queryFn: async ({ client }) => {
      const fetched = decodeOrThrow(orderDecoder, await authorizedRequest<unknown>(`/shop/orders/${encodeURIComponent(id)}`));
      return newerOrder(client.getQueryData<Order>(queryKeys.shop.order(id)), fetched);
    },
    // An unknown order stays unknown: no second try on 404.
    retry: (failures, error) => failures < 1 && !isNotFound(error),
  });
}

/**
 * Opens a checkout for the pack. Only the bearer and content-type headers go with it: the service
 * allows no other on a cross-origin call. Each call is a new order, so the dialog sends one at a time.
 */
export async function requestCheckout(pack: CoinPack, returnTo: 'app' | 'web'): Promise<CheckoutSession> {
  return decodeOrThrow(
    checkoutSessionDecoder,
    await authorizedRequest<unknown>('/shop/checkout', {
      method: 'POST',
      body: JSON.stringify({ packId: pack.id, withdrawalWaiver: true, returnTo }),
    }),
  );
}

export async function cancelOrder(queryClient: QueryClient, id: string): Promise<Order> {
  const order = decodeOrThrow(orderDecoder, await authorizedRequest<unknown>(`/shop/orders/${encodeURIComponent(id)}/cancel`, { method: 'POST' }));
  queryClient.setQueryData(queryKeys.shop.order(id), order);
  void queryClient.invalidateQueries({ queryKey: queryKeys.shop.orders(), exact: true });
  return order;
}
