import { describe, expect, it } from 'vitest';
import { applyLanguage, createTranslator } from './translator';

describe('translator', () => {
  it.each([
    ['fr', 0, '0 ami joue ici'],
    ['fr', 1, '1 ami joue ici'],
    ['fr', 2, '2 amis jouent ici'],
    ['fr', 1_000_000, '1000000 amis jouent ici'],
    ['en', 0, '0 friends play here'],
    ['en', 1, '1 friend plays here'],
    ['en', 1_000_000, '1000000 friends play here'],
  ] as const)('in %s, a count of %i reads "%s"', (language, count, expected) => {
    expect(createTranslator(language).t('server.friendsPlaying', { count })).toBe(expected);
  });

  it('falls back to French, then to the dotted path', () => {
    const translator = createTranslator('en');
    translator.addResource('fr', 'common', 'only.inFrench', 'Seulement en français');
    expect(translator.t('only.inFrench')).toBe('Seulement en français');
    expect(translator.t('nowhere.to.be.found')).toBe('nowhere.to.be.found');
  });

  it('inserts values unchanged and unescaped', () => {
    const translator = createTranslator('fr');
    expect(translator.t('server.players', { online: 1200, max: 2000 })).toBe('1200/2000 joueurs');
    expect(translator.t('tickets.events.status', { name: '<Zoé>', status: 'Résolu' })).toBe('<Zoé> a passé le ticket en «\u00a0Résolu\u00a0»');
  });

  it('switches language at once and always sets the document language', () => {
    const translator = createTranslator('fr');
    document.documentElement.lang = 'xx';
    applyLanguage('fr', translator);
    expect(document.documentElement.lang).toBe('fr');
    applyLanguage('en', translator);
    expect(translator.language).toBe('en');
    expect(translator.t('nav.shop')).toBe('Store');
    expect(document.documentElement.lang).toBe('en');
  });
});
