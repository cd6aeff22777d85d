import { describe, expect, it } from 'vitest';
import { plainHeadingText, tableOfContents, withoutRepeatedTitle } from './tableOfContents';

describe('tableOfContents', () => {
  it('numbers repeated headings like the rendered page', () => {
    expect(tableOfContents('# Règlement général\n\n## Sanctions\n\ntexte\n\n#### Sanctions\n\n## Sanctions')).toEqual([
      { id: 'règlement-général', text: 'Règlement général', level: 1 },
      { id: 'sanctions', text: 'Sanctions', level: 2 },
      // The level-4 heading took "sanctions-1" on the page, unlisted.
      { id: 'sanctions-2', text: 'Sanctions', level: 2 },
    ]);
  });

  it('skips headings inside fenced blocks of either kind', () => {
    const text = '## Avant\n\n```md\n## Pas un titre\n```\n\n  ~~~\n# Non plus\n~~~\n\n### Après';
    expect(tableOfContents(text).map((entry) => entry.text)).toEqual(['Avant', 'Après']);
  });

  it('ignores lines that only look like headings', () => {
    expect(tableOfContents('#hashtag\n    # indenté en code\n## Vrai titre ##')).toEqual([{ id: 'vrai-titre', text: 'Vrai titre', level: 2 }]);
  });

  it.each([
    ['**Article 3** : [le RP](https://x.example) et `/me`', 'Article 3 : le RP et /me'],
    ['![icône](a.png) ~~Ancien~~ _nouveau_', 'icône Ancien nouveau'],
  ])('reduces %s', (source, text) => {
    expect(plainHeadingText(source)).toBe(text);
  });
});

describe('withoutRepeatedTitle', () => {
  it.each([
    ['drops an opening heading equal to the title', '\n# Règlement **général**\n\n## Art. 1\ntexte', '## Art. 1\ntexte'],
    ['drops a level-2 opening heading too, whatever the case', '## RÈGLEMENT GÉNÉRAL\ntexte', 'texte'],
    ['keeps a different opening heading', '# Préambule\ntexte', '# Préambule\ntexte'],
    ['keeps the title when text comes first', 'Intro\n# Règlement général', 'Intro\n# Règlement général'],
    ['keeps a deeper heading that repeats the title', '### Règlement général\ntexte', '### Règlement général\ntexte'],
    ['keeps a document with no text', '', ''],
  ])('%s', (_, markdown, expected) => {
    expect(withoutRepeatedTitle(markdown, 'Règlement général')).toBe(expected);
  });
});
