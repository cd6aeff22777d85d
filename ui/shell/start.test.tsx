import { describe, expect, it } from 'vitest';
import { start } from './start';

describe('start', () => {
  it('fails with "#root introuvable" when the mount element is missing', () => {
    const doc = document.implementation.createHTMLDocument('Kestrova Launcher');
    expect(() => start(<p>never shown</p>, doc)).toThrow('#root introuvable');
  });
});
