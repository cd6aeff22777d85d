import type { ApiErrorBody, FieldProblem, ServiceErrorCode } from '@kestrova/contracts';
import type { FastifyError, FastifyInstance } from 'fastify';

/** A refusal, answered with its status and the one error body. */
export class ApiFailure extends Error {
  readonly body: ApiErrorBody;

  constructor(readonly status: number, readonly code: ServiceErrorCode, message: string, details?: unknown) {
    super(message);
    this.body = details === undefined ? { error: code, message } : { error: code, message, details };
  }
}

export const failures = {
  invalidRequest: (details?: unknown) =>
    new ApiFailure(400, 'invalid_request', 'Requête invalide.', details),
  unauthorized: () => new ApiFailure(401, 'unauthorized', 'Authentification requise.'),
  invalidToken: () =>
    new ApiFailure(401, 'invalid_token', 'Ta session a expiré. Reconnecte-toi.'),
  forbidden: (message = "Tu n'as pas accès à cette ressource.") =>
    new ApiFailure(403, 'forbidden', message),
  notFound: (message = 'Ressource introuvable.') => new ApiFailure(404, 'not_found', message),
};

function fromFramework(error: FastifyError): ApiFailure {
  if (error.validation) {
    const details = error.validation.map((issue): FieldProblem => ({
      field: `${error.validationContext ?? 'body'}${issue.instancePath.replaceAll('/', '.')}`,
      problem: issue.message ?? 'invalide',
    }));
    return failures.invalidRequest(details);
  }
  switch (error.code) {
    case 'FST_ERR_CTP_INVALID_JSON_BODY':
    case 'FST_ERR_CTP_EMPTY_JSON_BODY':
      return new ApiFailure(400, 'invalid_json', "Le corps de la requête n'est pas du JSON valide.");
    case 'FST_ERR_CTP_BODY_TOO_LARGE':
      return new ApiFailure(413, 'payload_too_large', 'Requête trop volumineuse.');
    case 'FST_ERR_CTP_INVALID_MEDIA_TYPE':
      return new ApiFailure(415, 'unsupported_media_type', 'Type de contenu non pris en charge.');
  }
  if (error.statusCode && error.statusCode >= 400 && error.statusCode < 500) {
    return new ApiFailure(error.statusCode, 'invalid_request', 'Requête invalide.');
  }
  return new ApiFailure(500, 'internal_error', 'Erreur interne du service. Réessaie plus tard.');
}

/** Every failure, ours or the framework's, leaves as the one error body. */
export function installErrorHandling(app: FastifyInstance): void {
  app.setErrorHandler((error: FastifyError, request, reply) => {
    const failure = error instanceof ApiFailure ? error : fromFramework(error);
    if (failure.status >= 500) request.log.error(error);
    void reply.code(failure.status).type('application/json; charset=utf-8').send(failure.body);
  });
  app.setNotFoundHandler((_request, reply) => {
    const failure = failures.notFound();
    void reply.code(404).send(failure.body);
  });
}

export type Result<T> = { ok: true; value: T } | { ok: false; failure: ApiFailure };

export const ok = <T>(value: T): Result<T> => ({ ok: true, value });
export const refused = <T>(failure: ApiFailure): Result<T> => ({ ok: false, failure });

/** Unwraps a result at the HTTP boundary, where the error handler turns the failure into the error body. */
export function orThrow<T>(result: Result<T>): T {
  if (!result.ok) throw result.failure;
  return result.value;
}
