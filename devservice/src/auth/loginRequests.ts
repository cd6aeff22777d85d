import type { Clock } from '../clock.ts';
import { randomToken } from '../crypto.ts';
import { ExpiringMap } from '../expiringMap.ts';

export type LoginClient = 'launcher' | 'admin';

export interface LoginRequest {
  id: string;
  client: LoginClient;
  codeChallenge: string;
  state: string | null;
  /** Where the browser goes back to: `kestrova://auth/callback` or a web interface's `#/auth/callback`. */
  returnTo: string;
  expiresAt: number;
}

export type TakenLoginRequest = { kind: 'found'; request: LoginRequest } | { kind: 'expired'; request: LoginRequest } | { kind: 'unknown' };

/** Most sign-ins waiting at once; beyond it the oldest is dropped. */
const MAX_PENDING = 10_000;

/** Sign-in attempts waiting on the stand-in page; each is answered once, and forgotten once it has lapsed. */
export class LoginRequests {
  private readonly pending: ExpiringMap<string, LoginRequest>;

  constructor(
    private readonly clock: Clock,
    private readonly ttlSeconds: number,
  ) {
    // A lapsed request is still recognised for one more lifetime, so the page can say it expired.
    this.pending = new ExpiringMap(clock.now, { retentionMs: ttlSeconds * 1000, capacity: MAX_PENDING });
  }

  get size(): number {
    return this.pending.size;
  }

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

/** An answer sent back to the client: a code, or an OAuth error code with an optional explanation. */
export type CallbackAnswer = { code: string } | { error: string; description?: string };

/** The callback address with the answer in its query: `code` or `error`, and the caller's `state`. */
export function callbackUrl(returnTo: string, answer: CallbackAnswer, state: string | null): string {
  const query = new URLSearchParams();
  if ('code' in answer) query.set('code', answer.code);
  else {
    query.set('error', answer.error);
    if (answer.description !== undefined) query.set('error_description', answer.description);
  }
  if (state !== null) query.set('state', state);
  return `${returnTo}?${query.toString()}`;
}
