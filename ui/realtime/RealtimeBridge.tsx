import { useQueryClient } from '@tanstack/react-query';
import { useEffect, useRef } from 'react';
import { useNavigate } from 'react-router-dom';
import { authorizedRequest } from '../api/client';
import { apiBaseUrl } from '../config/buildSettings';
import {
  markNotificationsStale,
  prefetchNotificationPreferences,
  type Notification,
} from '../notifications/notificationCache';
import { sessionStore, useSession } from '../session/session';
import { showToast } from '../shell/toasts/toastStore';
import { createServiceSocket, openRealtimeConnection } from './realtimeConnection';
import { createRealtimeHandlers } from './realtimeHandlers';

function windowIsActive(): boolean {
  return document.visibilityState === 'visible' && document.hasFocus();
}

/** Keeps the realtime channel open while the user is signed in. */
export function RealtimeBridge() {
  const status = useSession((state) => state.status);
  const queryClient = useQueryClient();
  const navigate = useNavigate();
  const navigateRef = useRef(navigate);
  navigateRef.current = navigate;

  useEffect(() => {
    if (status !== 'authenticated') return;
    const alert = (notification: Notification) => {
      if (!windowIsActive()) return;
      const link = notification.link;
      showToast({
        tone: 'info',
        title: notification.title,
        description: notification.body ?? undefined,
        onClick: link ? () => void navigateRef.current(link) : undefined,
      });
    };
    const connection = openRealtimeConnection({
      socket: createServiceSocket(apiBaseUrl, () => sessionStore.getState().accessToken),
      handlers: createRealtimeHandlers(queryClient, alert),
      checkSession: () => authorizedRequest('/me'),
      onReconnected: () => void markNotificationsStale(queryClient),
    });
    void prefetchNotificationPreferences(queryClient, (path) => authorizedRequest(path));
    return () => connection.close();
  }, [status, queryClient]);

  return null;
}
