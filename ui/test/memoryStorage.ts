import type { StateStorage } from 'zustand/middleware';

/** A storage whose content a test can seed and read back as raw text. */
export function memoryStorage(initial: Record<string, string> = {}) {
  const items = new Map(Object.entries(initial));
  const storage: StateStorage = {
    getItem: (name) => items.get(name) ?? null,
    setItem: (name, value) => void items.set(name, value),
    removeItem: (name) => void items.delete(name),
  };
  return { storage: () => storage, raw: (name: string) => items.get(name) };
}
