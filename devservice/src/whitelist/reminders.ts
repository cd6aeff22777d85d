import { randomInt } from 'node:crypto';
import { type ServiceContext, isoNow } from '../context.ts';
import { createNotification } from '../notifications/feed.ts';

const HOUR = 3_600_000;
const CODE_ALPHABET = 'ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789';

/** Six characters as a game server shows them to a player whose game account is not linked. */
export function linkCode(): string {
  return Array.from({ length: 6 }, () => CODE_ALPHABET[randomInt(CODE_ALPHABET.length)]).join('');
}

const reminderTime = new Intl.DateTimeFormat('fr-FR', { timeZone: 'Europe/Paris', weekday: 'long', day: 'numeric', month: 'long', hour: '2-digit', minute: '2-digit' });

/** Reminds each player of a booked interview starting within the next day, once per booking. */
export function sendInterviewReminders(ctx: ServiceContext): number {
  const now = ctx.clock.now();
  const { whitelist, servers } = ctx.store.data;
  let sent = 0;
  for (const booking of whitelist.bookings) {
    const startsAt = Date.parse(booking.startsAt);
    if (booking.status !== 'BOOKED' || booking.remindedAt !== null || startsAt <= now || startsAt > now + 24 * HOUR) continue;
    const application = whitelist.applications.find((a) => a.id === booking.applicationId);
    const server = servers.find((s) => s.id === application?.serverId);
    if (!application || !server) continue;
    createNotification(ctx, application.userId, {
      type: 'INTERVIEW_REMINDER',
      title: `Rappel : entretien ${server.name} ${reminderTime.format(startsAt)}`,
      body: booking.location,
      link: `/servers/${server.slug}/whitelist`,
    });
    booking.remindedAt = isoNow(ctx);
    sent += 1;
  }
  return sent;
}
