import { describe, expect, it } from 'vitest';
import { systemNameOf } from './hostSystem';

describe('system name', () => {
  it.each([
    ['Win32', 'Windows'],
    ['Windows', 'Windows'],
    ['Linux x86_64', 'Linux'],
    ['Mozilla/5.0 (X11; Ubuntu; Linux x86_64) AppleWebKit/605.1.15 (KHTML, like Gecko)', 'Linux'],
    ['MacIntel', 'macOS'],
    ['', 'Windows'],
  ])('reads %j as %s', (platform, name) => {
    expect(systemNameOf(platform)).toBe(name);
  });
});
