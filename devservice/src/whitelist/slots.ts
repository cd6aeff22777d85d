import type { BookingRecord, SlotRuleRecord } from '../model.ts';
import { addDays, minutesOf, parisDay, parisInstant, timeOf, weekdayOf } from './parisTime.ts';

const MINUTE = 60_000;

/** How far ahead slots are offered. */
export const SLOT_HORIZON_DAYS = 21;

export interface Slot {
  id: string;
  ruleId: string;
  serverId: string;
  startsAt: number;
  endsAt: number;
  capacity: number;
  hostId: string | null;
  hostName: string | null;
}

function appliesOn(rule: SlotRuleRecord, day: string): boolean {
  if (rule.date !== null) return rule.date === day;
  if (rule.weekday !== weekdayOf(day)) return false;
  if (rule.validFrom !== null && day < rule.validFrom.slice(0, 10)) return false;
  return rule.validUntil === null || day <= rule.validUntil.slice(0, 10);
}

export function slotId(ruleId: string, startsAt: number): string {
  return `${ruleId}@${new Date(startsAt).toISOString()}`;
}

/**
 * The slots the rules open between two instants, cut into pieces of the interview's length on
 * the wall clock of the community's zone; a start the clock skips gives no slot.
 */
export function generateSlots(rules: readonly SlotRuleRecord[], from: number, to: number, durationMin: number): Slot[] {
  const slots: Slot[] = [];
  for (let day = parisDay(from); day <= parisDay(to); day = addDays(day, 1)) {
    for (const rule of rules) {
      if (!appliesOn(rule, day)) continue;
      const end = minutesOf(rule.endTime);
      for (let start = minutesOf(rule.startTime); start + durationMin <= end; start += durationMin) {
        const startsAt = parisInstant(day, timeOf(start));
        if (startsAt === null || startsAt < from || startsAt >= to) continue;
        slots.push({
          id: slotId(rule.id, startsAt),
          ruleId: rule.id,
          serverId: rule.serverId,
          startsAt,
          endsAt: startsAt + durationMin * MINUTE,
          capacity: rule.capacity ?? 1,
          hostId: rule.hostId,
          hostName: rule.hostName,
        });
      }
    }
  }
  return slots.sort((a, b) => a.startsAt - b.startsAt || a.id.localeCompare(b.id));
}

export function remainingPlaces(slot: Slot, bookings: readonly BookingRecord[]): number {
  const taken = bookings.filter((booking) => booking.slotId === slot.id && booking.status === 'BOOKED').length;
  return Math.max(0, slot.capacity - taken);
}
