/** Where the settings are kept in local storage; the entry document's start-up script reads them too. */
export const settingsStorageKey = 'kestrova-settings';
