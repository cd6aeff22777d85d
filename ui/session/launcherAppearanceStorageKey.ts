/** Where the last known sign-in appearance is kept; the entry document's start-up script reads it too. */
export const launcherAppearanceStorageKey = 'kestrova.launcher-appearance';
