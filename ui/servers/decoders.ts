// The shared decoders plus the one this feature needs that they lack.
export * from '../api/decode';
import type { Decoder } from '../api/decode';

export const number: Decoder<number> = (input, path = '') =>
  typeof input === 'number' && Number.isFinite(input) ? { ok: true, value: input } : { ok: false, error: `${path || '$'}: nombre attendu` };
