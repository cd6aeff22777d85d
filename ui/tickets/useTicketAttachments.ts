import { useCallback } from 'react';
import { useTranslation } from 'react-i18next';
import { showToast } from '../shell/toasts/toastStore';
import { useAttachments } from './attachments';
import { uploadImage } from './ticketApi';

/** A composer's attachments, uploading through the service and telling the user what went wrong. */
export function useTicketAttachments() {
  const { t } = useTranslation();
  const tooMany = useCallback(() => showToast({ tone: 'info', title: t('tickets.maxImages') }), [t]);
  const failed = useCallback((message: string | undefined) => showToast({ tone: 'error', title: message ?? t('tickets.uploadError') }), [t]);
  return useAttachments({ upload: uploadImage, tooMany, failed });
}
