/** Events the service pushes; the interface only listens. */
export const realtimeEvents = {
  NOTIFICATION_NEW: 'notification:new',
  NOTIFICATION_READ: 'notification:read',
  ORDER_UPDATED: 'order:updated',
  WALLET_UPDATED: 'wallet:updated',
  TICKET_UPDATED: 'ticket:updated',
} as const;

export type RealtimeEventName = (typeof realtimeEvents)[keyof typeof realtimeEvents];
