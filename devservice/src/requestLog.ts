export interface LoggedRequest {
  method: string;
  url: string;
  at: string;
  authorized: boolean;
  status: number;
  body?: unknown;
}

const LIMIT = 1000;
/** Secrets never enter the log. */
const SECRET_KEYS = new Set(['code', 'codeVerifier', 'refreshToken', 'accessToken', 'token']);

function redacted(body: unknown): unknown {
  if (body === null || typeof body !== 'object' || Array.isArray(body) || Buffer.isBuffer(body)) return body;
  return Object.fromEntries(Object.entries(body).map(([key, value]) => [key, SECRET_KEYS.has(key) ? '[masqué]' : value]));
}

/** The last requests the service received, for end-to-end assertions. */
export class RequestLog {
  private readonly entries: LoggedRequest[] = [];

  record(entry: LoggedRequest): void {
    this.entries.push({ ...entry, body: redacted(entry.body) });
    if (this.entries.length > LIMIT) this.entries.splice(0, this.entries.length - LIMIT);
  }

  list(): LoggedRequest[] {
    return [...this.entries];
  }

  clear(): void {
    this.entries.length = 0;
  }
}
