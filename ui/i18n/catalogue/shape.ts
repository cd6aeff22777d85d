import type { fr } from './fr';

type Widen<T> = T extends string
  ? string
  : T extends readonly string[]
    ? readonly string[]
    : { readonly [K in keyof T]: Widen<T[K]> };

/** Every language holds exactly the keys of the French catalogue. */
export type CatalogueShape = Widen<typeof fr>;
