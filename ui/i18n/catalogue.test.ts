import { describe, expect, it } from 'vitest';
import { en } from './catalogue/en';
import { fr } from './catalogue/fr';
import { catalogueKeyList } from './catalogueKeyList.fixture';

type Tree = { readonly [key: string]: string | readonly string[] | Tree };

function flatten(tree: Tree, prefix = ''): Map<string, string | readonly string[]> {
  const entries = new Map<string, string | readonly string[]>();
  for (const [key, value] of Object.entries(tree)) {
    const path = prefix ? `${prefix}.${key}` : key;
    if (typeof value === 'string' || Array.isArray(value)) entries.set(path, value as string | readonly string[]);
    else for (const [inner, text] of flatten(value as Tree, path)) entries.set(inner, text);
  }
  return entries;
}

/** Expands "a, b; sub.{c, d}" into a, b, sub.c, sub.d. */
function expand(section: string, grouped: string): string[] {
  const items: string[] = [];
  let depth = 0;
  let current = '';
  for (const char of grouped) {
    if (char === '{') depth += 1;
    if (char === '}') depth -= 1;
    if ((char === ',' || char === ';') && depth === 0) {
      items.push(current.trim());
      current = '';
    } else current += char;
  }
  if (current.trim()) items.push(current.trim());
  return items.flatMap((item) => {
    const group = /^([\w.]+)\.\{(.*)\}$/.exec(item);
    if (!group) return [`${section}.${item}`];
    return (group[2] ?? '').split(',').map((name) => `${section}.${group[1]}.${name.trim()}`);
  });
}

const placeholders = (text: string) => [...text.matchAll(/\{\{(\w+)\}\}/g)].map((match) => match[1]).sort();

describe('translation catalogue', () => {
  const french = flatten(fr);
  const english = flatten(en);
  const listed = catalogueKeyList.flatMap(([section, , grouped]) => expand(section, grouped));

  it('lists 588 distinct keys with the stated size of every section', () => {
    for (const [section, count, grouped] of catalogueKeyList) {
      expect(expand(section, grouped), section).toHaveLength(count);
    }
    expect(new Set(listed).size).toBe(588);
  });

  it('holds every listed key, and only those, in both languages', () => {
    expect([...french.keys()].sort()).toEqual([...listed].sort());
    expect([...english.keys()].sort()).toEqual([...listed].sort());
  });

  it('gives both languages the same placeholders and no empty text', () => {
    for (const [key, frText] of french) {
      const enText = english.get(key);
      if (Array.isArray(frText)) {
        expect(enText, key).toHaveLength(7);
        continue;
      }
      expect(typeof frText === 'string' && frText.length > 0, key).toBe(true);
      expect(typeof enText === 'string' && enText.length > 0, key).toBe(true);
      expect(placeholders(enText as string), key).toEqual(placeholders(frText as string));
    }
  });

  it('keeps the weekdays as a list starting with Monday', () => {
    expect(fr.customs.weekdays).toEqual(['lundi', 'mardi', 'mercredi', 'jeudi', 'vendredi', 'samedi', 'dimanche']);
    expect(en.customs.weekdays[0]).toBe('Monday');
  });
});
