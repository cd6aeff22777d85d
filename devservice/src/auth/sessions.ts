import type { ServiceErrorCode, TokenGrant } from '@kestrova/contracts';
import type { Clock } from '../clock.ts';
import { pkceMatches, randomToken, sha256Hex } from '../crypto.ts';
import { ApiFailure, ok, refused, type Result } from '../errors.ts';
import { ExpiringMap } from '../expiringMap.ts';

export interface SessionLifetimes {
  accessTokenTtlSeconds: number;
  refreshTokenTtlSeconds: number;
  authCodeTtlSeconds: number;
}

export interface Authenticated {
  userId: string;
  sessionId: string;
}

interface AuthCode {
  userId: string;
  codeChallenge: string;
  expiresAt: number;
  used: boolean;
}

interface Session {
  id: string;
  userId: string;
  /** SHA-256 of the refresh token currently valid. */
  currentRefreshHash: string;
  /** When the current refresh token lapses; the session ends with it. */
  expiresAt: number;
}

/** A refresh token handed out, current or retired, kept until its own lifetime is over to recognise reuse. */
interface IssuedRefresh {
  sessionId: string;
  expiresAt: number;
}

interface AccessToken extends Authenticated {
  expiresAt: number;
}

/** What outlives a restart: sessions with their refresh and access tokens, all as hashes. */
export interface SessionSnapshot {
  sessions: Array<[string, Session]>;
  refreshTokens: Array<[string, IssuedRefresh]>;
  accessTokens: Array<[string, AccessToken]>;
}

const codeRefused = (message: string) => new ApiFailure(400, 'invalid_grant', message);
const refreshRefused = (code: ServiceErrorCode, message: string) => new ApiFailure(401, code, message);

/**
 * Authorization codes, sessions, refresh-token rotation and access tokens of one service instance.
 * Tokens are opaque random values, kept only as their SHA-256 so that a dump of the maps holds no credential.
 * Everything is forgotten once it has lapsed on the service clock; codes and access tokens are still
 * recognised for one more lifetime, so that a late presentation is answered "expired" rather than "unknown".
 */
export class SessionRegistry {
  private readonly codes: ExpiringMap<string, AuthCode>;
  private readonly sessions: ExpiringMap<string, Session>;
  private readonly refreshTokens: ExpiringMap<string, IssuedRefresh>;
  private readonly accessTokens: ExpiringMap<string, AccessToken>;

  constructor(
    private readonly clock: Clock,
    private readonly lifetimes: SessionLifetimes,
  ) {
    this.codes = new ExpiringMap(clock.now, { retentionMs: lifetimes.authCodeTtlSeconds * 1000 });
    this.accessTokens = new ExpiringMap(clock.now, { retentionMs: lifetimes.accessTokenTtlSeconds * 1000 });
    this.sessions = new ExpiringMap(clock.now, { retentionMs: 0 });
    this.refreshTokens = new ExpiringMap(clock.now, { retentionMs: 0 });
  }

  /** How many entries of each kind are held, to show that lapsed ones are let go. */
  held(): { codes: number; sessions: number; refreshTokens: number; accessTokens: number } {
    return { codes: this.codes.size, sessions: this.sessions.size, refreshTokens: this.refreshTokens.size, accessTokens: this.accessTokens.size };
  }

  issueCode(userId: string, codeChallenge: string): string {
    const code = randomToken(32);
    this.codes.set(sha256Hex(code), {
      userId,
      codeChallenge,
      expiresAt: this.clock.now() + this.lifetimes.authCodeTtlSeconds * 1000,
      used: false,
    });
    return code;
  }

  /** Exchanges a one-time code and its PKCE verifier for a new session. */
  exchangeCode(code: string, codeVerifier: string): Result<TokenGrant> {
    const entry = this.codes.get(sha256Hex(code));
    if (!entry) return refused(codeRefused('Code de connexion inconnu.'));
    if (entry.used) return refused(codeRefused('Ce code de connexion a déjà été utilisé.'));
    // One presentation only, whatever its outcome: a wrong verifier burns the code too.
    entry.used = true;
    if (this.clock.now() >= entry.expiresAt) return refused(codeRefused('Ce code de connexion a expiré.'));
    if (!pkceMatches(codeVerifier, entry.codeChallenge)) {
      return refused(codeRefused('Le vérificateur PKCE ne correspond pas.'));
    }
    return ok(this.openSession(entry.userId));
  }

  /** Opens a session directly (test control and the code exchange). */
  openSession(userId: string): TokenGrant {
    const session: Session = { id: randomToken(12, 'ses_'), userId, currentRefreshHash: '', expiresAt: 0 };
    return { ...this.issueAccess(session), refreshToken: this.rotateRefresh(session) };
  }

  /** Rotates the refresh token; presenting a retired one ends the whole session. */
  refresh(refreshToken: string | undefined): Result<TokenGrant> {
    const refreshHash = refreshToken === undefined ? undefined : sha256Hex(refreshToken);
    const issued = refreshHash === undefined ? undefined : this.refreshTokens.get(refreshHash);
    const session = issued && this.sessions.get(issued.sessionId);
    if (!session) {
      return refused(refreshRefused('invalid_refresh_token', 'Session expirée. Reconnecte-toi.'));
    }
    if (session.currentRefreshHash !== refreshHash) {
      this.revokeSession(session.id);
      return refused(
        refreshRefused('refresh_token_reused', 'Cette session a été fermée par sécurité. Reconnecte-toi.'),
      );
    }
    if (this.clock.now() >= session.expiresAt) {
      this.revokeSession(session.id);
      return refused(refreshRefused('invalid_refresh_token', 'Session expirée. Reconnecte-toi.'));
    }
    return ok({ ...this.issueAccess(session), refreshToken: this.rotateRefresh(session) });
  }

  authenticate(accessToken: string): Result<Authenticated> {
    const entry = this.accessTokens.get(sha256Hex(accessToken));
    if (!entry || !this.sessions.get(entry.sessionId)) {
      return refused(new ApiFailure(401, 'invalid_token', 'Ta session a expiré. Reconnecte-toi.'));
    }
    if (this.clock.now() >= entry.expiresAt) {
      return refused(new ApiFailure(401, 'token_expired', 'Ta session a expiré. Reconnecte-toi.'));
    }
    return ok({ userId: entry.userId, sessionId: entry.sessionId });
  }

  /** Ends one session: its refresh token and every access token it issued stop working. */
  revokeSession(sessionId: string): void {
    this.sessions.delete(sessionId);
  }

  /** Ends every session of a user; answers the ids of the sessions ended. */
  revokeUser(userId: string): string[] {
    const ended = [...this.sessions.values()].filter((session) => session.userId === userId).map((session) => session.id);
    for (const id of ended) this.sessions.delete(id);
    return ended;
  }

  /** Makes current access tokens expire now (all, or one user's), to exercise renewal. */
  expireAccessTokens(userId?: string): number {
    let count = 0;
    const now = this.clock.now();
    for (const entry of this.accessTokens.values()) {
      if ((userId === undefined || entry.userId === userId) && entry.expiresAt > now) {
        entry.expiresAt = now;
        count += 1;
      }
    }
    return count;
  }

  snapshot(): SessionSnapshot {
    return { sessions: this.sessions.toArray(), refreshTokens: this.refreshTokens.toArray(), accessTokens: this.accessTokens.toArray() };
  }

  /** Takes back a snapshot; entries that lapsed meanwhile are let go on the next write as usual. */
  restore(snapshot: SessionSnapshot): void {
    this.clear();
    for (const [key, value] of snapshot.sessions) this.sessions.set(key, value);
    for (const [key, value] of snapshot.refreshTokens) this.refreshTokens.set(key, value);
    for (const [key, value] of snapshot.accessTokens) this.accessTokens.set(key, value);
  }

  clear(): void {
    this.codes.clear();
    this.sessions.clear();
    this.refreshTokens.clear();
    this.accessTokens.clear();
  }

  private issueAccess(session: Session): { accessToken: string; expiresIn: number } {
    const accessToken = randomToken(32, 'kat_');
    const expiresIn = this.lifetimes.accessTokenTtlSeconds;
    this.accessTokens.set(sha256Hex(accessToken), {
      userId: session.userId,
      sessionId: session.id,
      expiresAt: this.clock.now() + expiresIn * 1000,
    });
    return { accessToken, expiresIn };
  }

  /** Hands out the session's next refresh token; the session lives as long as that token. */
  private rotateRefresh(session: Session): string {
    const token = randomToken(48, 'krt_');
    session.currentRefreshHash = sha256Hex(token);
    session.expiresAt = this.clock.now() + this.lifetimes.refreshTokenTtlSeconds * 1000;
    this.sessions.set(session.id, session);
    this.refreshTokens.set(session.currentRefreshHash, { sessionId: session.id, expiresAt: session.expiresAt });
    return token;
  }
}
