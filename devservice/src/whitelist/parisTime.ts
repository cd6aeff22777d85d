/** Wall-clock arithmetic in the community's time zone, where interview rules are written. */
const ZONE = 'Europe/Paris';
const MINUTE = 60_000;
const DAY = 86_400_000;

const wallClockFormat = new Intl.DateTimeFormat('en-GB', {
  timeZone: ZONE,
  year: 'numeric',
  month: '2-digit',
  day: '2-digit',
  hour: '2-digit',
  minute: '2-digit',
  hourCycle: 'h23',
});

interface WallClock {
  day: string;
  time: string;
}

function wallClock(instant: number): WallClock {
  const part = Object.fromEntries(wallClockFormat.formatToParts(new Date(instant)).map((p) => [p.type, p.value]));
  return { day: `${part.year}-${part.month}-${part.day}`, time: `${part.hour}:${part.minute}` };
}

function naiveUtc(day: string, time: string): number {
  const [year, month, date] = day.split('-').map(Number);
  const [hour, minute] = time.split(':').map(Number);
  return Date.UTC(year, month - 1, date, hour, minute);
}

/** How far the zone's wall clock is ahead of UTC at an instant. */
function offsetAt(instant: number): number {
  const { day, time } = wallClock(instant);
  return naiveUtc(day, time) - Math.floor(instant / MINUTE) * MINUTE;
}

/** The instant a wall-clock time names, or null for a time the clock skips when it goes forward. */
export function parisInstant(day: string, time: string): number | null {
  const naive = naiveUtc(day, time);
  const first = naive - offsetAt(naive);
  const instant = naive - offsetAt(first);
  const back = wallClock(instant);
  return back.day === day && back.time === time ? instant : null;
}

export function parisDay(instant: number): string {
  return wallClock(instant).day;
}

export function addDays(day: string, days: number): string {
  return new Date(naiveUtc(day, '00:00') + days * DAY).toISOString().slice(0, 10);
}

/** 0 is Monday, 6 Sunday. */
export function weekdayOf(day: string): number {
  return (new Date(naiveUtc(day, '00:00')).getUTCDay() + 6) % 7;
}

export function minutesOf(time: string): number {
  const [hour, minute] = time.split(':').map(Number);
  return hour * 60 + minute;
}

export function timeOf(minutes: number): string {
  return `${String(Math.floor(minutes / 60)).padStart(2, '0')}:${String(minutes % 60).padStart(2, '0')}`;
}

/** The wall-clock time ("HH:mm") of an instant. */
export function parisTime(instant: number): string {
  return wallClock(instant).time;
}
