import type { ServiceErrorCode, TokenGrant } from '@kestrova/contracts';
import type { Clock } from '../clock.ts';
import { pkceMatches, randomToken, sha256Hex } from '../crypto.ts';
import { ApiFailure, ok, refused, type Result } from '../errors.ts';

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
  codeChallenge: string | null;
  expiresAt: number;
  used: boolean;
}

interface Session {
  id: string;
  userId: string;
  /** SHA-256 of the refresh token currently valid. */
  currentRefreshHash: string;
  refreshExpiresAt: number;
  revoked: boolean;
}

interface AccessToken extends Authenticated {
  expiresAt: number;
}

const codeRefused = (message: string) => new ApiFailure(400, 'invalid_grant', message);
const refreshRefused = (code: ServiceErrorCode, message: string) => new ApiFailure(401, code, message);

/**
 * Authorization codes, sessions, refresh-token rotation and access tokens of one service instance.
 * Tokens are opaque random values, kept only as their SHA-256 so that a dump of the maps holds no credential.
 */
export class SessionRegistry {
  private readonly codes = new Map<string, AuthCode>();
  private readonly sessions = new Map<string, Session>();
  /** Every refresh token ever handed out (by hash), current or retired, to recognise reuse. */
  private readonly refreshTokens = new Map<string, string>();
  private readonly accessTokens = new Map<string, AccessToken>();

  constructor(
    private readonly clock: Clock,
    private readonly lifetimes: SessionLifetimes,
  ) {}

  issueCode(userId: string, codeChallenge: string | null): string {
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
    if (entry.codeChallenge !== null && !pkceMatches(codeVerifier, entry.codeChallenge)) {
      return refused(codeRefused('Le vérificateur PKCE ne correspond pas.'));
    }
    return ok(this.openSession(entry.userId));
  }

  /** Opens a session directly (test control and the code exchange). */
  openSession(userId: string): TokenGrant {
    const session: Session = {
      id: randomToken(12, 'ses_'),
      userId,
      currentRefreshHash: '',
      refreshExpiresAt: 0,
      revoked: false,
    };
    this.sessions.set(session.id, session);
    return { ...this.issueAccess(session), refreshToken: this.rotateRefresh(session) };
  }

  /** Rotates the refresh token; presenting a retired one revokes the whole session. */
  refresh(refreshToken: string | undefined): Result<TokenGrant> {
    const refreshHash = refreshToken === undefined ? undefined : sha256Hex(refreshToken);
    const sessionId = refreshHash === undefined ? undefined : this.refreshTokens.get(refreshHash);
    const session = sessionId === undefined ? undefined : this.sessions.get(sessionId);
    if (!session || session.revoked) {
      return refused(refreshRefused('invalid_refresh_token', 'Session expirée. Reconnecte-toi.'));
    }
    if (session.currentRefreshHash !== refreshHash) {
      this.revokeSession(session.id);
      return refused(
        refreshRefused('refresh_token_reused', 'Cette session a été fermée par sécurité. Reconnecte-toi.'),
      );
    }
    if (this.clock.now() >= session.refreshExpiresAt) {
      this.revokeSession(session.id);
      return refused(refreshRefused('invalid_refresh_token', 'Session expirée. Reconnecte-toi.'));
    }
    return ok({ ...this.issueAccess(session), refreshToken: this.rotateRefresh(session) });
  }

  authenticate(accessToken: string): Result<Authenticated> {
    const entry = this.accessTokens.get(sha256Hex(accessToken));
    const session = entry && this.sessions.get(entry.sessionId);
    if (!entry || !session || session.revoked) {
      return refused(new ApiFailure(401, 'invalid_token', 'Ta session a expiré. Reconnecte-toi.'));
    }
    if (this.clock.now() >= entry.expiresAt) {
      return refused(new ApiFailure(401, 'token_expired', 'Ta session a expiré. Reconnecte-toi.'));
    }
    return ok({ userId: entry.userId, sessionId: entry.sessionId });
  }

  /** Ends one session: its refresh token and every access token it issued stop working. */
  revokeSession(sessionId: string): void {
    const session = this.sessions.get(sessionId);
    if (session) session.revoked = true;
  }

  /** Ends every session of a user; answers the ids of the sessions ended. */
  revokeUser(userId: string): string[] {
    const ended: string[] = [];
    for (const session of this.sessions.values()) {
      if (session.userId === userId && !session.revoked) {
        session.revoked = true;
        ended.push(session.id);
      }
    }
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

  private rotateRefresh(session: Session): string {
    const token = randomToken(48, 'krt_');
    session.currentRefreshHash = sha256Hex(token);
    session.refreshExpiresAt = this.clock.now() + this.lifetimes.refreshTokenTtlSeconds * 1000;
    this.refreshTokens.set(session.currentRefreshHash, session.id);
    return token;
  }
}
