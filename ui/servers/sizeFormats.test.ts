import { describe, expect, it } from 'vitest';
import { formatDuration, formatSize } from './sizeFormats';

const nbsp = (text: string) => text.replace(/\u202f/g, ' ').replace(/\u00a0/g, ' ');

describe('formatSize', () => {
  it.each([
    [0, 'fr', '0 o'],
    [1023, 'fr', '1 023 o'],
    [1023, 'en', '1,023 o'],
    [1536, 'fr', '2 Ko'],
    [1.5 * 1024 ** 3, 'fr', '1,5 Go'],
    [1.5 * 1024 ** 3, 'en', '1.5 Go'],
    [5 * 1024 ** 2 + 1, 'fr', '5 Mo'],
    [3 * 1024 ** 5, 'fr', '3 072 To'],
  ])('%d bytes in %s', (bytes, language, expected) => {
    expect(nbsp(formatSize(bytes, language))).toBe(expected);
  });
});

describe('formatDuration', () => {
  it.each([
    [-3, '0 s'],
    [45, '45 s'],
    [59.4, '59 s'],
    [59.6, '1 min 00 s'],
    [187, '3 min 07 s'],
    [3599.6, '1 h 00'],
    [3900, '1 h 05'],
  ])('%d s', (seconds, expected) => {
    expect(formatDuration(seconds)).toBe(expected);
  });
});
