// Tracking requests of the themed skin: roleplay requests filed as tickets of the `suivi` category.
import { isActive, type TicketSummary } from './records';

export const trackingSlug = 'suivi';
export const villages = ['Clover', 'Spade', 'Diamond', 'Heart'] as const;

/** The player's tracking tickets for the active server (or none), filtered by the search text. */
export function shownTracking(tickets: readonly TicketSummary[], activeServerId: string | undefined, search: string): TicketSummary[] {
  const needle = search.trim().toLowerCase();
  return tickets.filter(
    (ticket) =>
      ticket.category.slug === trackingSlug &&
      (ticket.server === null || ticket.server.id === activeServerId) &&
      (needle === '' || ticket.subject.toLowerCase().includes(needle)),
  );
}

export type TrackingChip = 'active' | 'resolved' | 'closed';

export function trackingChip(ticket: TicketSummary): TrackingChip {
  if (isActive(ticket.status)) return 'active';
  return ticket.status === 'RESOLVED' ? 'resolved' : 'closed';
}

export interface TrackingRequest {
  character: string;
  village: string;
  technique: string;
  description: string;
}

export interface TrackingLabels {
  character: string;
  village: string;
  technique: string;
}

/** The ticket body: one bold label per line, then the description after an empty line. */
export function trackingBody(request: TrackingRequest, labels: TrackingLabels): string {
  const lines = [
    `**${labels.character}** ${request.character.trim()}`,
    `**${labels.village}** ${request.village}`,
    `**${labels.technique}** ${request.technique.trim()}`,
  ];
  const description = request.description.trim();
  if (description !== '') lines.push('', description);
  return lines.join('\n');
}

export const cutSubject = (subject: string) => subject.slice(0, 120);
