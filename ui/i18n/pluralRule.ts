export type PluralCategory = 'one' | 'other';

/**
 * The launcher's own plural rule. French takes the singular for 0 and 1 and
 * English for 1 only; every other count takes the plural. Deliberately not
 * Intl.PluralRules: its French data has a "many" form (1 000 000) that the
 * catalogue does not carry.
 */
export function pluralCategory(language: string, count: number): PluralCategory {
  if (language.startsWith('fr')) return count === 0 || count === 1 ? 'one' : 'other';
  return count === 1 ? 'one' : 'other';
}

/** Shaped like Intl.PluralRules for the translation layer. */
export function launcherPluralRules(language: string): Pick<Intl.PluralRules, 'select' | 'resolvedOptions'> {
  return {
    select: (count: number) => pluralCategory(language, count),
    resolvedOptions: () => ({ locale: language, pluralCategories: ['one', 'other'] }) as Intl.ResolvedPluralRulesOptions,
  };
}
