import { useMutation, useQuery, useQueryClient } from '@tanstack/react-query';
import { useTranslation } from 'react-i18next';
import { isApiError } from '../api/apiError';
import { authorizedRequest } from '../api/client';
import { decodeOrThrow } from '../api/decode';
import { queryKeys } from '../api/queryKeys';
import { showToast, type ToastTone } from '../shell/toasts/toastStore';
import { overviewDecoder, slotListDecoder, type Answers, type WhitelistOverview } from './records';

const base = (serverId: string) => `/whitelist/${encodeURIComponent(serverId)}`;
const slotsKey = (serverId: string) => [...queryKeys.whitelist.overview(serverId), 'slots'] as const;

export function useWhitelistOverview(serverId: string | undefined) {
  return useQuery({
    queryKey: queryKeys.whitelist.overview(serverId ?? ''),
    queryFn: async () => decodeOrThrow(overviewDecoder, await authorizedRequest<unknown>(base(serverId ?? ''))),
    enabled: serverId !== undefined,
  });
}

export function useInterviewSlots(serverId: string) {
  return useQuery({
    queryKey: slotsKey(serverId),
    queryFn: async () => decodeOrThrow(slotListDecoder, (await authorizedRequest<unknown>(`${base(serverId)}/slots`)) ?? []),
    staleTime: 15_000,
  });
}

export async function sendWhitelist(serverId: string, path: string, method: string, body?: object): Promise<WhitelistOverview> {
  const answer = await authorizedRequest<unknown>(`${base(serverId)}${path}`, { method, body: body ? JSON.stringify(body) : undefined });
  return decodeOrThrow(overviewDecoder, answer);
}

export const saveDraft = (serverId: string, answers: Answers) => sendWhitelist(serverId, '/draft', 'PUT', { answers });

/** Puts a returned overview in place and refreshes what follows from it: the slots and every player state. */
export function useOverviewWriter() {
  const queryClient = useQueryClient();
  return (overview: WhitelistOverview) => {
    queryClient.setQueryData(queryKeys.whitelist.overview(overview.server.id), overview);
    void queryClient.invalidateQueries({ queryKey: slotsKey(overview.server.id) });
    void queryClient.invalidateQueries({ queryKey: queryKeys.servers.all() });
  };
}

export function useFailureToast() {
  const { t } = useTranslation();
  return (error: unknown) => showToast({ tone: 'error', title: isApiError(error) ? error.message : t('common.error') });
}

/** A write on the application that answers the overview: on success the toast, on failure the service's message. */
export function useWhitelistAction<V>(serverId: string, send: (value: V) => Promise<WhitelistOverview>, success?: { tone: ToastTone; key: string }, onDone?: () => void) {
  const { t } = useTranslation();
  const write = useOverviewWriter();
  const failed = useFailureToast();
  return useMutation({
    mutationKey: ['whitelist', serverId, 'action'],
    mutationFn: send,
    onSuccess: (overview) => {
      write(overview);
      if (success) showToast({ tone: success.tone, title: t(success.key) });
      onDone?.();
    },
    onError: failed,
  });
}
