import { afterAll, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { dayKey, formatLabelled, formatLongDay, formatMoney, formatNumber, formatRelativeTime, formatShortDate, formatShortDay, formatTime } from './formats';
import { applyLanguage, i18n } from './translator';

// The machine's own zone must not matter: run the cases far from Paris.
const machineZone = process.env.TZ;
beforeAll(() => {
  process.env.TZ = 'America/Los_Angeles';
});
afterAll(() => {
  process.env.TZ = machineZone;
  applyLanguage('fr');
});
beforeEach(() => applyLanguage('fr'));

const now = Date.parse('2026-01-15T12:00:00Z');
const ago = (seconds: number) => now - seconds * 1000;

describe('formatRelativeTime', () => {
  it.each([
    ['fr', 30, "À l'instant"],
    ['fr', 45, 'il y a 1 minute'],
    ['fr', 90 * 60, 'il y a 1 heure'],
    ['fr', 36 * 3600, 'hier'],
    ['en', 30, 'Just now'],
    ['en', 45, '1 minute ago'],
    ['en', 90 * 60, '1 hour ago'],
    ['en', 36 * 3600, 'yesterday'],
    ['en', -3 * 86400, 'in 3 days'],
  ] as const)('in %s, %i s ago reads "%s"', (language, seconds, expected) => {
    applyLanguage(language);
    expect(formatRelativeTime(ago(seconds), now)).toBe(expected);
  });
});

describe('date and number formats', () => {
  it('shows 23:30 UTC in winter on the next Paris day', () => {
    const lateEvening = '2026-01-15T23:30:00Z';
    expect(dayKey(lateEvening)).toBe('2026-01-16');
    expect(formatShortDate(lateEvening)).toBe('16/01');
    expect(formatTime(lateEvening)).toBe('00:30');
    expect(formatLongDay(lateEvening)).toBe('Vendredi 16 janvier · 00:30');
    expect(formatShortDay(lateEvening)).toBe('ven. 16 janv.');
  });

  it('uses summer time in July', () => {
    expect(dayKey('2026-07-14T22:30:00Z')).toBe('2026-07-15');
    expect(formatTime('2026-07-14T21:59:00Z')).toBe('23:59');
  });

  it('formats money and numbers in each language', () => {
    expect(formatMoney(1999)).toBe('19,99\u00a0€');
    expect(formatNumber(1234567)).toBe('1\u202f234\u202f567');
    applyLanguage('en');
    expect(formatMoney(1999)).toBe('€19.99');
    expect(formatMoney(500, 'USD')).toBe('$5.00');
    // Whole units for a currency without minor units.
    expect(formatMoney(1500, 'JPY')).toBe('¥1,500');
    expect(formatMoney(7, 'EUR')).toBe('€0.07');
    expect(formatMoney(-250, 'EUR')).toBe('-€2.50');
    expect(formatNumber(1234567)).toBe('1,234,567');
    expect(formatLongDay('2026-01-15T23:30:00Z')).toBe('Friday, January 16 · 12:30 AM');
  });
});

describe('French typography in dates and labels', () => {
  it('writes the first of the month "1er", lower-cases a day inside a sentence, and joins labels per language', () => {
    const first = '2026-12-01T19:00:00Z';
    expect(formatLongDay(first)).toBe('Mardi 1er décembre · 20:00');
    expect(formatLongDay(first, { midSentence: true })).toBe('mardi 1er décembre · 20:00');
    expect(formatShortDay(first)).toBe('mar. 1er déc.');
    expect(formatLongDay('2026-12-02T19:00:00Z', { midSentence: true })).toBe('mercredi 2 décembre · 20:00');
    expect(formatLabelled('Canal', 'stable')).toBe('Canal : stable');
    applyLanguage('en');
    expect(formatShortDay(first)).toBe('Tue, Dec 1');
    expect(formatLabelled('Channel', 'stable')).toBe('Channel: stable');
  });

  it('counts the changes left through the plural forms', () => {
    const text = (count: number) => i18n.t('whitelist.scheduled.changeUntil', { date: 'mardi 1er décembre · 20:00', count });
    expect(text(1)).toBe("Modifiable jusqu'au mardi 1er décembre · 20:00 (1 changement restant).");
    expect(text(2)).toBe("Modifiable jusqu'au mardi 1er décembre · 20:00 (2 changements restants).");
    applyLanguage('en');
    expect(text(1)).toBe('Can be changed until mardi 1er décembre · 20:00 (1 change left).');
  });
});

