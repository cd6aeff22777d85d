import { useMutation, useQuery, useQueryClient } from '@tanstack/react-query';
import { useTranslation } from 'react-i18next';
import { isApiError } from '../api/apiError';
import { authorizedRequest } from '../api/client';
import { decodeOrThrow } from '../api/decode';
import { queryKeys } from '../api/queryKeys';
import { showToast } from '../shell/toasts/toastStore';
import { rulebookDecoder, rulebookListDecoder, type Rulebook } from './records';

export function useRulebooks() {
  return useQuery({
    queryKey: queryKeys.rules.all(),
    queryFn: async () => decodeOrThrow(rulebookListDecoder, (await authorizedRequest<unknown>('/rules')) ?? []),
  });
}

export function useRulebook(id: string | null) {
  return useQuery({
    queryKey: queryKeys.rules.detail(id ?? ''),
    queryFn: async () => decodeOrThrow(rulebookDecoder, await authorizedRequest<unknown>(`/rules/${encodeURIComponent(id ?? '')}`)),
    enabled: id !== null,
  });
}

/** Accepts the version on screen; a newer publication in the meantime reloads the rulebook instead. */
export function useAcceptRulebook(onAccepted?: () => void) {
  const { t } = useTranslation();
  const queryClient = useQueryClient();
  return useMutation({
    mutationFn: (rulebook: Rulebook) =>
      authorizedRequest(`/rules/${encodeURIComponent(rulebook.id)}/accept`, {
        method: 'POST',
        body: JSON.stringify({ versionId: rulebook.currentVersion?.id ?? '' }),
      }),
    onSuccess: async (_answer, rulebook) => {
      showToast({ tone: 'success', title: t('rules.acceptedToast'), description: rulebook.title });
      onAccepted?.();
      // Player states follow the acceptance: the server list is read again.
      await Promise.all([
        queryClient.invalidateQueries({ queryKey: queryKeys.rules.all() }),
        queryClient.invalidateQueries({ queryKey: queryKeys.servers.all() }),
      ]);
    },
    onError: async (error, rulebook) => {
      if (isApiError(error) && error.code === 'outdated_version') {
        showToast({ tone: 'info', title: t('rules.outdated') });
        await queryClient.invalidateQueries({ queryKey: queryKeys.rules.detail(rulebook.id) });
        return;
      }
      showToast({ tone: 'error', title: t('common.error') });
    },
  });
}
