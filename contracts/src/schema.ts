// The few building blocks every record of the contract is written with.
import { Type, type TLiteral, type TLiteralValue, type TProperties, type TSchema, type TUnion } from '@sinclair/typebox';

export { Type, type Static, type TSchema } from '@sinclair/typebox';

/** A record with exactly these fields: a field the contract does not name is a fault. */
export function record<T extends TProperties>(fields: T) {
  return Type.Object(fields, { additionalProperties: false });
}

/** Always present, possibly null. */
export function orNull<T extends TSchema>(schema: T) {
  return Type.Union([schema, Type.Null()]);
}

type Literals<T extends readonly TLiteralValue[]> = { -readonly [K in keyof T]: T[K] extends TLiteralValue ? TLiteral<T[K]> : never };

/** One of a fixed list of values. */
export function oneOf<const T extends readonly TLiteralValue[]>(values: T): TUnion<Literals<T>> {
  return Type.Union(values.map((value) => Type.Literal(value))) as unknown as TUnion<Literals<T>>;
}

/** An ISO 8601 date-time text. */
export const Instant = Type.String({ format: 'date-time' });

export const Count = Type.Integer({ minimum: 0 });
