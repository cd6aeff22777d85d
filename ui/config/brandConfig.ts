/** Fixed settings of the interface shared by every feature. */
export const brandConfig = {
  defaultLocale: 'fr',
  currency: 'EUR',
  timezone: 'Europe/Paris',
} as const;
