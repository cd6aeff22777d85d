import { useQueryClient } from '@tanstack/react-query';
import { useEffect, useRef } from 'react';
import { useNavigate } from 'react-router-dom';
import { authorizedRequest, serviceConnectivity } from '../api/client';
import { apiBaseUrl } from '../config/buildSettings';
import { createServiceSocket, openRealtimeConnection } from './realtimeConnection';
import type { RealtimeSubscription } from './realtimeSubscriber';

interface RealtimeBridgeProps {
  /** The channel lives while this is true, and closes when the session ends. */
  signedIn: boolean;
  /** Read at each connection attempt, so a reconnection presents the newest token. */
  getAccessToken(): string | null;
  /** The features that handle events, in the order they receive them. */
  subscriptions: readonly RealtimeSubscription[];
}

/** Keeps the realtime channel open while the user is signed in. */
export function RealtimeBridge({ signedIn, getAccessToken, subscriptions }: RealtimeBridgeProps) {
  const queryClient = useQueryClient();
  const navigate = useNavigate();
  const navigateRef = useRef(navigate);
  navigateRef.current = navigate;

  useEffect(() => {
    if (!signedIn) return;
    const context = { queryClient, navigate: (path: string) => void navigateRef.current(path) };
    const connection = openRealtimeConnection({
      socket: createServiceSocket(apiBaseUrl, getAccessToken),
      subscribers: subscriptions.map((subscribe) => subscribe(context)),
      checkSession: () => authorizedRequest('/me'),
      onConnectionLost: () => void serviceConnectivity.checkNow(),
    });
    return () => connection.close();
  }, [signedIn, queryClient, getAccessToken, subscriptions]);

  return null;
}
