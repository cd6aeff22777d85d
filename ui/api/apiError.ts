/** The one error raised by calls to the community service. */
export class ApiError extends Error {
  override readonly name = 'ApiError';

  constructor(
    /** HTTP status of the answer; 0 when no answer arrived. */
    readonly status: number,
    /** Machine-readable code: the body's `error`, "http_error" or "network_error". */
    readonly code: string,
    /** The service's sentence for the user, else the code. */
    message: string,
    readonly details?: unknown,
  ) {
    super(message);
  }
}

export const networkErrorMessage = 'Impossible de joindre le serveur Kestrova';

export function isApiError(error: unknown): error is ApiError {
  return error instanceof ApiError;
}

/** A read of something that does not exist (or that this player may not see). */
export function isNotFound(error: unknown): boolean {
  return isApiError(error) && error.status === 404;
}

/** A refusal that asking again will not change: this player may not read it. */
export function isForbidden(error: unknown): boolean {
  return isApiError(error) && error.status === 403;
}

/** The text a page shows for a failure: the service's message, else the generic one. */
export function errorText(error: unknown, translate: (key: string) => string): string {
  return isApiError(error) ? error.message : translate('common.error');
}
