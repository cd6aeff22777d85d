import { useEffect } from 'react';
import { useTranslation } from 'react-i18next';
import { useNavigate } from 'react-router-dom';
import { invoke, listen, shellEvents } from '../shell/bridge';
import { showToast } from '../shell/toasts/toastStore';
import type { DeepLinkSource, OrderLinkInbox } from './orderLinks';

/**
 * While signed in, opens each order the payment page sends back; a link that
 * names no order in a form the service gives out opens nothing and says so.
 */
export function useOrderDeepLinks(inbox: OrderLinkInbox): void {
  const navigate = useNavigate();
  const { t } = useTranslation();
  useEffect(
    () =>
      inbox.deliverTo((link) => {
        if (link.kind === 'order') void navigate(`/shop/orders/${encodeURIComponent(link.id)}`);
        else showToast({ tone: 'error', title: t('shop.order.badLink') });
      }),
    [inbox, navigate, t],
  );
}

/** The shell's deep links: the ones pending since start, then every new one. */
export const shellDeepLinks: DeepLinkSource = {
  current: () => invoke<unknown>('deep-link:get-current'),
  subscribe: async (handle) => {
    const stop = await listen<unknown>(shellEvents.newDeepLink, (event) => handle(event.payload));
    return () => void stop().catch(() => undefined);
  },
};
