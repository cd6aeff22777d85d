import type { AnswerOf, BodyOf, Endpoint, ParamsOf, QueryOf } from '@kestrova/contracts';
import { Ajv } from 'ajv';
import addFormats from 'ajv-formats';
import type { FastifyInstance, FastifyReply, FastifyRequest, FastifySchema, RouteShorthandOptions } from 'fastify';

/**
 * Bodies are JSON and are checked as sent: the framework's coercion would turn a one-item list
 * into a text (or a text into a list) where a field takes either.
 */
function checker(coerceTypes: false | 'array'): Ajv {
  const ajv = new Ajv({ coerceTypes, useDefaults: true, removeAdditional: false, allErrors: false });
  addFormats.default(ajv);
  return ajv;
}
const bodyChecker = checker(false);
/** Path and query keys arrive as text and are read as the schema's numbers. */
const addressChecker = checker('array');

export type EndpointRequest<E extends Endpoint> = FastifyRequest<{ Params: ParamsOf<E>; Querystring: QueryOf<E>; Body: BodyOf<E> }>;

/** A call answered with 204 gives nothing back. */
type HandlerAnswer<E extends Endpoint> = E extends { answer: null } ? void : AnswerOf<E>;

export type EndpointHandler<E extends Endpoint> = (request: EndpointRequest<E>, reply: FastifyReply) => Promise<HandlerAnswer<E>>;

/**
 * Serves one call of the API contract: its parameters, query and body are refused unless they
 * match the contract's schemas, and the handler must give the contract's answer.
 */
export function serve<E extends Endpoint>(app: FastifyInstance, endpoint: E, handler: EndpointHandler<E>, options: RouteShorthandOptions = {}): void {
  const schema: FastifySchema = {};
  if (endpoint.params) schema.params = endpoint.params;
  if (endpoint.query) schema.querystring = endpoint.query;
  if (endpoint.body) schema.body = endpoint.body;
  app.route({
    ...options,
    // The contract says which calls need no access token; the access check reads it from here.
    config: { ...options.config, access: endpoint.public ? 'public' : 'user' },
    method: endpoint.method,
    url: endpoint.path,
    schema,
    ...(endpoint.body ? { validatorCompiler: ({ schema: part, httpPart }) => (httpPart === 'body' ? bodyChecker : addressChecker).compile(part) } : {}),
    handler: async (request, reply) => {
      const answer = await handler(request as unknown as EndpointRequest<E>, reply);
      return answer === undefined ? reply.code(204).send() : answer;
    },
  });
}
