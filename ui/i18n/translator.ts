import i18next, { type i18n as I18n, type TOptions } from 'i18next';
import { initReactI18next } from 'react-i18next';
import { brandConfig } from '../config/brandConfig';
import { en } from './catalogue/en';
import { fr } from './catalogue/fr';
import { launcherPluralRules } from './pluralRule';

export const languages = ['fr', 'en'] as const;
export type Language = (typeof languages)[number];

export function isLanguage(value: unknown): value is Language {
  return value === 'fr' || value === 'en';
}

export const catalogues = { fr, en } as const;

/**
 * Creates a translation instance over the whole catalogue. Lookups fall back
 * to French, and a key found in neither language yields its dotted path.
 */
export function createTranslator(language: Language = brandConfig.defaultLocale): I18n {
  const instance = i18next.createInstance();
  instance.use(initReactI18next);
  void instance.init({
    resources: { fr: { common: fr }, en: { common: en } },
    lng: language,
    fallbackLng: brandConfig.defaultLocale,
    supportedLngs: [...languages],
    ns: ['common'],
    defaultNS: 'common',
    initAsync: false,
    // The view layer renders texts as plain text, so nothing is escaped here.
    interpolation: { escapeValue: false },
    returnNull: false,
  });
  const rules = new Map(languages.map((lang) => [lang, launcherPluralRules(lang)]));
  const resolver = instance.services.pluralResolver as { getRule: (code: string, options?: { ordinal?: boolean }) => unknown };
  const intlRule = resolver.getRule.bind(resolver);
  resolver.getRule = (code, options) =>
    options?.ordinal ? intlRule(code, options) : (rules.get(code as Language) ?? intlRule(code, options));
  return instance;
}

/** The interface's one translation instance. */
export const i18n: I18n = createTranslator();

/** Lookup usable outside components (toasts, alerts, notifications). */
export function t(key: string, values?: TOptions): string {
  return i18n.t(key, values ?? {}) as string;
}

/** Switches the interface language when it differs; always sets the document's lang. */
export function applyLanguage(language: Language, instance: I18n = i18n): void {
  if (instance.language !== language) void instance.changeLanguage(language);
  if (typeof document !== 'undefined') document.documentElement.lang = language;
}
