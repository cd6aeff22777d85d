import { create } from 'zustand';
import { createJSONStorage, persist } from 'zustand/middleware';
import type { TicketSummary } from './records';

interface ReplyMarks {
  /** Per ticket, the last activity the player has seen on its page. */
  seen: Record<string, string>;
  markSeen(ticketId: string, lastActivityAt: string): void;
}

/** What the player has read of each ticket, kept on this device: the records carry no read state. */
export const replyMarks = create<ReplyMarks>()(
  persist(
    (set) => ({
      seen: {},
      markSeen: (ticketId, lastActivityAt) => set((state) => ({ seen: { ...state.seen, [ticketId]: lastActivityAt } })),
    }),
    { name: 'kestrova-ticket-reads', storage: createJSONStorage(() => localStorage), partialize: (state) => ({ seen: state.seen }) },
  ),
);

/** The staff spoke last and the player has not opened the ticket since. */
export function hasUnreadReply(ticket: Pick<TicketSummary, 'id' | 'awaitingStaff' | 'lastActivityAt'>, seen: Record<string, string>): boolean {
  if (ticket.awaitingStaff) return false;
  const seenAt = seen[ticket.id];
  return seenAt === undefined || Date.parse(ticket.lastActivityAt) > Date.parse(seenAt);
}
