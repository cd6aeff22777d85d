import { createJSONStorage, type PersistOptions, type StateStorage } from 'zustand/middleware';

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
    storage: createJSONStorage<P>(storage),
    partialize: (state) => Object.fromEntries(keys.map((key) => [key, state[key]])) as P,
    // Without a migration, zustand logs and keeps the defaults for another version.
    merge: (persisted, current) => {
      if (typeof persisted !== 'object' || persisted === null) return current;
      const stored = persisted as Record<string, unknown>;
      const accepted = keys.filter((key) => key in stored && fields[key](stored[key]));
      return { ...current, ...Object.fromEntries(accepted.map((key) => [key, stored[key]])) };
    },
  };
}

export const isBoolean = (value: unknown): value is boolean => typeof value === 'boolean';
export const isTextOrNull = (value: unknown): value is string | null => value === null || typeof value === 'string';
