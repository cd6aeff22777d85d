// The one error body of every failed answer.
import { record, Type, type Static } from './schema';

/**
 * What the service answers a failure with: a machine code, a French sentence for the user and any
 * details. The code is any text: the codes a client acts on are named where it acts on them.
 */
export const ApiErrorBody = record({
  error: Type.String(),
  message: Type.Optional(Type.String()),
  details: Type.Optional(Type.Unknown()),
});
export type ApiErrorBody = Static<typeof ApiErrorBody>;

/** One refused field of a request body, as the details of `invalid_request`. */
export const FieldProblem = record({ field: Type.String(), problem: Type.String() });
export type FieldProblem = Static<typeof FieldProblem>;
