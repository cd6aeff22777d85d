const MINUTE = 60_000;
const HOUR = 60 * MINUTE;
const DAY = 24 * HOUR;

/** An ISO instant at an offset from the seed anchor (negative offsets are in the past). */
export function offsetIso(anchor: number, offset: { days?: number; hours?: number; minutes?: number }): string {
  const ms = (offset.days ?? 0) * DAY + (offset.hours ?? 0) * HOUR + (offset.minutes ?? 0) * MINUTE;
  return new Date(anchor + ms).toISOString();
}

/** The seed anchor: the given instant, else the start of the current hour. */
export function seedAnchor(seedTime: string | undefined, now: number): number {
  if (seedTime !== undefined) return Date.parse(seedTime);
  return Math.floor(now / HOUR) * HOUR;
}
