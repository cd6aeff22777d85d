import { useMutation, useQueryClient } from '@tanstack/react-query';
import { useTranslation } from 'react-i18next';
import { errorText } from '../api/apiError';
import { showToast, type ToastInput } from '../shell/toasts/toastStore';
import type { Ticket } from './records';
import { storeTicketWrite } from './ticketApi';

/** A ticket write: its answer goes into the cache, its failure into an error toast (the service's message unless `failureToast` says otherwise). */
export function useTicketWrite<V>(write: (variables: V) => Promise<Ticket>, failureToast?: (message: string) => ToastInput) {
  const { t } = useTranslation();
  const queryClient = useQueryClient();
  return useMutation({
    mutationFn: write,
    onSuccess: (ticket) => storeTicketWrite(queryClient, ticket),
    onError: (error) => {
      const message = errorText(error, t);
      showToast(failureToast ? failureToast(message) : { tone: 'error', title: message });
    },
  });
}
