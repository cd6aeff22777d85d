// The one error body of every failed answer.
import { oneOf, record, Type, type Static } from './schema';
import { serviceErrorCodes } from './values';

/** What the service answers a failure with: a code, a French sentence for the user and any details. */
export const ApiErrorBody = record({
  error: oneOf(serviceErrorCodes),
  message: Type.Optional(Type.String()),
  details: Type.Optional(Type.Unknown()),
});
export type ApiErrorBody = Static<typeof ApiErrorBody>;

/** One refused field of a request body, as the details of `invalid_request`. */
export const FieldProblem = record({ field: Type.String(), problem: Type.String() });
export type FieldProblem = Static<typeof FieldProblem>;
