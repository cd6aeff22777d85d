import type { SlotRuleRequest } from '@kestrova/contracts';
import { ApiFailure } from '../errors.ts';
import { minutesOf } from '../whitelist/parisTime.ts';

const invalidRule = (message: string) => new ApiFailure(400, 'invalid_slot_rule', message);

function isCalendarDay(text: string): boolean {
  const [year, month, day] = text.split('-').map(Number);
  const date = new Date(Date.UTC(year, month - 1, day));
  return date.getUTCFullYear() === year && date.getUTCMonth() === month - 1 && date.getUTCDate() === day;
}

/** The checks the schema cannot make: a real day, one kind of rule, an end after the start, room for one interview. */
export function checkSlotRule(request: SlotRuleRequest, slotDurationMin: number): void {
  const hasDate = request.date !== undefined;
  if (hasDate === (request.weekday !== undefined)) throw invalidRule('Indique soit une date, soit un jour de la semaine.');
  if (hasDate && !isCalendarDay(request.date as string)) throw invalidRule("Cette date n'existe pas.");
  const length = minutesOf(request.endTime) - minutesOf(request.startTime);
  if (length <= 0) throw invalidRule("L'heure de fin doit être après l'heure de début.");
  if (length < slotDurationMin) throw invalidRule(`La plage doit durer au moins un entretien (${slotDurationMin} min).`);
}
