// What each realtime event carries.
import { Notification } from './notifications';
import { record, Type, type Static, type TSchema } from './schema';
import { Order, Wallet } from './shop';
import { realtimeEvents, type RealtimeEventName } from './values';

export const NotificationReadPayload = Type.Union([record({ ids: Type.Array(Type.String()) }), record({ all: Type.Literal(true) })]);

/** Without `ticketId`, only the lists and the staff summary are concerned. */
export const TicketUpdatedPayload = record({ ticketId: Type.Optional(Type.String()) });

export const realtimePayloads = {
  [realtimeEvents.NOTIFICATION_NEW]: Notification,
  [realtimeEvents.NOTIFICATION_READ]: NotificationReadPayload,
  [realtimeEvents.ORDER_UPDATED]: Order,
  [realtimeEvents.WALLET_UPDATED]: Wallet,
  [realtimeEvents.TICKET_UPDATED]: TicketUpdatedPayload,
} satisfies Record<RealtimeEventName, TSchema>;

export type RealtimePayloads = { [E in RealtimeEventName]: Static<(typeof realtimePayloads)[E]> };
