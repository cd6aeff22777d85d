import type { PersistOptions, PersistStorage, StateStorage } from 'zustand/middleware';

export const storedVersion = 0;

type FieldChecks<P> = { [K in keyof P]-?: (value: unknown) => boolean };

/**
 * Persistence of a preference store in local storage as
 * {"state": {...}, "version": 0}: only the listed fields are written; on load
 * the stored fields that have the right type win over the defaults, and a
 * record of any other version is ignored (the defaults stay).
 */
export function persistedPreferences<S extends P, P extends object>(
  name: string,
  fields: FieldChecks<P>,
  storage: () => StateStorage = () => localStorage,
): PersistOptions<S, P> {
  const keys = Object.keys(fields) as (keyof P & string)[];
  return {
    name,
    version: storedVersion,
    storage: versionedJsonStorage<P>(storage),
    partialize: (state) => Object.fromEntries(keys.map((key) => [key, state[key]])) as P,
    merge: (persisted, current) => {
      if (typeof persisted !== 'object' || persisted === null) return current;
      const stored = persisted as Record<string, unknown>;
      const accepted = keys.filter((key) => key in stored && fields[key](stored[key]));
      return { ...current, ...Object.fromEntries(accepted.map((key) => [key, stored[key]])) };
    },
  };
}

/** JSON in local storage; a record that is not of the current version is not loaded. */
function versionedJsonStorage<P>(storage: () => StateStorage): PersistStorage<P> {
  return {
    getItem(name) {
      const text = storage().getItem(name);
      if (typeof text !== 'string') return null;
      let record: unknown;
      try {
        record = JSON.parse(text);
      } catch {
        console.error(`${name}: stored preferences are unreadable, defaults kept`);
        return null;
      }
      const version = typeof record === 'object' && record !== null ? (record as { version?: unknown }).version : undefined;
      if (version !== storedVersion) {
        console.error(`${name}: stored preferences have version ${String(version)}, defaults kept`);
        return null;
      }
      return record as { state: P; version: number };
    },
    setItem: (name, value) => storage().setItem(name, JSON.stringify(value)),
    removeItem: (name) => storage().removeItem(name),
  };
}

export const isBoolean = (value: unknown): value is boolean => typeof value === 'boolean';
export const isTextOrNull = (value: unknown): value is string | null => value === null || typeof value === 'string';
