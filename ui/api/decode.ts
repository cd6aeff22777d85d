// Small decoders for the service's answers: each returns a value or a failure
// naming the path that did not match, so a malformed answer is caught at the
// boundary instead of deep inside a screen.

export type Decoded<T> = { ok: true; value: T } | { ok: false; error: string };
export type Decoder<T> = (input: unknown, path?: string) => Decoded<T>;

const ok = <T>(value: T): Decoded<T> => ({ ok: true, value });
const fail = (path: string, expected: string): Decoded<never> => ({ ok: false, error: `${path || '$'}: ${expected} attendu` });

export const text: Decoder<string> = (input, path = '') => (typeof input === 'string' ? ok(input) : fail(path, 'texte'));
export const boolean: Decoder<boolean> = (input, path = '') => (typeof input === 'boolean' ? ok(input) : fail(path, 'booléen'));
export const integer: Decoder<number> = (input, path = '') =>
  Number.isInteger(input) ? ok(input as number) : fail(path, 'entier');

export function integerAtLeast(min: number): Decoder<number> {
  return (input, path = '') => (Number.isInteger(input) && (input as number) >= min ? ok(input as number) : fail(path, `entier ≥ ${min}`));
}

export function integerBetween(min: number, max: number): Decoder<number> {
  return (input, path = '') =>
    Number.isInteger(input) && (input as number) >= min && (input as number) <= max
      ? ok(input as number)
      : fail(path, `entier entre ${min} et ${max}`);
}

export function oneOf<const T extends string>(...values: T[]): Decoder<T> {
  return (input, path = '') => (values.includes(input as T) ? ok(input as T) : fail(path, values.join(' | ')));
}

export function nullable<T>(decoder: Decoder<T>): Decoder<T | null> {
  return (input, path = '') => (input === null ? ok(null) : decoder(input, path));
}

export function optional<T>(decoder: Decoder<T>): Decoder<T | undefined> {
  return (input, path = '') => (input === undefined ? ok(undefined) : decoder(input, path));
}

export const unknownValue: Decoder<unknown> = (input) => ok(input);

export function list<T>(item: Decoder<T>): Decoder<T[]> {
  return (input, path = '') => {
    if (!Array.isArray(input)) return fail(path, 'liste');
    const values: T[] = [];
    for (const [index, element] of input.entries()) {
      const decoded = item(element, `${path}[${index}]`);
      if (!decoded.ok) return decoded;
      values.push(decoded.value);
    }
    return ok(values);
  };
}

type Fields<T> = { [K in keyof T]-?: Decoder<T[K]> };

/** An object with these fields; fields it does not list are dropped. */
export function record<T>(fields: Fields<T>): Decoder<T> {
  return (input, path = '') => {
    if (typeof input !== 'object' || input === null || Array.isArray(input)) return fail(path, 'objet');
    const source = input as Record<string, unknown>;
    const value: Record<string, unknown> = {};
    for (const key of Object.keys(fields) as (keyof T & string)[]) {
      const decoded = fields[key](source[key], path ? `${path}.${key}` : key);
      if (!decoded.ok) return decoded;
      if (decoded.value !== undefined || key in source) value[key] = decoded.value;
    }
    return ok(value as T);
  };
}

/** An answer that does not match what the interface expects. */
export class ResponseShapeError extends Error {
  override readonly name = 'ResponseShapeError';
}

/** For query functions: a malformed answer fails the query like any other failure. */
export function decodeOrThrow<T>(decoder: Decoder<T>, input: unknown): T {
  const decoded = decoder(input);
  if (!decoded.ok) throw new ResponseShapeError(decoded.error);
  return decoded.value;
}
