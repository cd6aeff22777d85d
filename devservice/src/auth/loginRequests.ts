import type { Clock } from '../clock.ts';
import { randomToken } from '../crypto.ts';

export type LoginClient = 'launcher' | 'admin';

export interface LoginRequest {
  id: string;
  client: LoginClient;
  codeChallenge: string | null;
  state: string | null;
  /** Where the browser goes back to: `kestrova://auth/callback` or a web interface's `#/auth/callback`. */
  returnTo: string;
  expiresAt: number;
}

export type TakenLoginRequest = { kind: 'found'; request: LoginRequest } | { kind: 'expired'; request: LoginRequest } | { kind: 'unknown' };

/** Sign-in attempts waiting on the stand-in page; each is answered once. */
export class LoginRequests {
  private readonly pending = new Map<string, LoginRequest>();

  constructor(
    private readonly clock: Clock,
    private readonly ttlSeconds: number,
  ) {}

  open(fields: Omit<LoginRequest, 'id' | 'expiresAt'>): LoginRequest {
    const request = { ...fields, id: randomToken(24), expiresAt: this.clock.now() + this.ttlSeconds * 1000 };
    this.pending.set(request.id, request);
    return request;
  }

  take(id: string): TakenLoginRequest {
    const request = this.pending.get(id);
    if (!request) return { kind: 'unknown' };
    this.pending.delete(id);
    return this.clock.now() >= request.expiresAt ? { kind: 'expired', request } : { kind: 'found', request };
  }

  clear(): void {
    this.pending.clear();
  }
}

/** The callback address with the answer in its query: `code` or `error`, and the caller's `state`. */
export function callbackUrl(returnTo: string, answer: { code: string } | { error: string }, state: string | null): string {
  const query = new URLSearchParams();
  if ('code' in answer) query.set('code', answer.code);
  else query.set('error', answer.error);
  if (state !== null) query.set('state', state);
  return `${returnTo}?${query.toString()}`;
}
