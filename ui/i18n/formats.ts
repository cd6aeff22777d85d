import { brandConfig } from '../config/brandConfig';
import { i18n } from './translator';

export type Instant = string | number | Date;

const timeZone = brandConfig.timezone;

// Intl formatters are costly to build: one per language and kind, reused.
const formatterCache = new Map<string, Intl.DateTimeFormat | Intl.NumberFormat | Intl.RelativeTimeFormat>();

function cached<F extends Intl.DateTimeFormat | Intl.NumberFormat | Intl.RelativeTimeFormat>(key: string, make: () => F): F {
  let formatter = formatterCache.get(key);
  if (!formatter) {
    formatter = make();
    formatterCache.set(key, formatter);
  }
  return formatter as F;
}

function currentLanguage(): string {
  return i18n.language || brandConfig.defaultLocale;
}

function toDate(instant: Instant): Date {
  return instant instanceof Date ? instant : new Date(instant);
}

function dateFormat(kind: string, options: Intl.DateTimeFormatOptions, language = currentLanguage()): Intl.DateTimeFormat {
  return cached(`${language}:date:${kind}`, () => new Intl.DateTimeFormat(language, { ...options, timeZone }));
}

/** An amount in the currency's smallest unit as an exact decimal text ("1999", 2 digits → "19.99"). */
function minorUnitsText(amount: number, digits: number): string {
  const sign = amount < 0 ? '-' : '';
  const units = String(Math.abs(Math.trunc(amount))).padStart(digits + 1, '0');
  return digits === 0 ? sign + units : `${sign}${units.slice(0, -digits)}.${units.slice(-digits)}`;
}

/**
 * Money stays an integer of the smallest unit until it is shown: the formatter
 * gets an exact decimal text (no division), with the currency's own number of digits.
 */
export function formatMoney(cents: number, currency: string = brandConfig.currency): string {
  const language = currentLanguage();
  const formatter = cached(`${language}:money:${currency}`, () => new Intl.NumberFormat(language, { style: 'currency', currency }));
  const digits = formatter.resolvedOptions().maximumFractionDigits ?? 2;
  // Intl formats decimal texts exactly; the DOM typings still ask for a number.
  return formatter.format(minorUnitsText(cents, digits) as unknown as number);
}

export function formatNumber(n: number): string {
  const language = currentLanguage();
  return cached(`${language}:number`, () => new Intl.NumberFormat(language)).format(n);
}

export function formatShortDate(instant: Instant): string {
  return dateFormat('shortDate', { day: '2-digit', month: '2-digit' }).format(toDate(instant));
}

export function formatTime(instant: Instant): string {
  return dateFormat('time', { hour: '2-digit', minute: '2-digit' }).format(toDate(instant));
}

/** The formatted parts, with French's "1er" for the first day of a month. */
function dayText(format: Intl.DateTimeFormat, instant: Instant, language: string): string {
  return format
    .formatToParts(toDate(instant))
    .map((part) => (part.type === 'day' && part.value === '1' && language.startsWith('fr') ? '1er' : part.value))
    .join('');
}

export function formatShortDay(instant: Instant): string {
  const language = currentLanguage();
  return dayText(dateFormat('shortDay', { weekday: 'short', day: 'numeric', month: 'short' }, language), instant, language);
}

/**
 * Long weekday, day and month, then " · " and the time. Starts with a capital unless it
 * sits inside a sentence ("jusqu'au mardi 29 décembre").
 */
export function formatLongDay(instant: Instant, { midSentence = false }: { midSentence?: boolean } = {}): string {
  const language = currentLanguage();
  const day = dayText(dateFormat('longDay', { weekday: 'long', day: 'numeric', month: 'long' }, language), instant, language);
  const shown = midSentence ? day : day.charAt(0).toLocaleUpperCase(language) + day.slice(1);
  return `${shown} · ${formatTime(instant)}`;
}

/** A label and its value as the language writes them: "Canal : stable", "Channel: stable". */
export function formatLabelled(label: string, value: string): string {
  return currentLanguage().startsWith('fr') ? `${label} : ${value}` : `${label}: ${value}`;
}

/** Calendar day of the instant in the community's time zone, as YYYY-MM-DD. */
export function dayKey(instant: Instant): string {
  const parts = cached('dayKey', () => new Intl.DateTimeFormat('en-CA', { timeZone, year: 'numeric', month: '2-digit', day: '2-digit' }))
    .formatToParts(toDate(instant));
  const part = (type: Intl.DateTimeFormatPartTypes) => parts.find((p) => p.type === type)?.value ?? '';
  return `${part('year')}-${part('month')}-${part('day')}`;
}

/** Math.round takes halves towards +∞, i.e. towards the future: −1.5 → −1. */
function roundHalfUp(value: number): number {
  return Math.round(value) + 0;
}

export function formatRelativeTime(instant: Instant, now: number = Date.now()): string {
  const minutes = roundHalfUp((toDate(instant).getTime() - now) / 60_000);
  if (Math.abs(minutes) < 1) return i18n.t('common.justNow');
  const language = currentLanguage();
  const relative = cached(`${language}:relative`, () => new Intl.RelativeTimeFormat(language, { numeric: 'auto' }));
  if (Math.abs(minutes) < 60) return relative.format(minutes, 'minute');
  const hours = roundHalfUp(minutes / 60);
  if (Math.abs(hours) < 24) return relative.format(hours, 'hour');
  return relative.format(roundHalfUp(hours / 24), 'day');
}
