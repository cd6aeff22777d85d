import type { Clock } from '../clock.ts';
import { randomToken, sha256Hex } from '../crypto.ts';
import { ApiFailure, ok, refused, type Result } from '../errors.ts';
import { ExpiringMap } from '../expiringMap.ts';

interface DownloadGrant {
  serverId: string;
  userId: string;
  expiresAt: number;
}

/**
 * Short-lived bearer tokens of the file service, each valid for one server's files; kept by hash,
 * and recognised as expired for one more lifetime before they are forgotten.
 */
export class DownloadTokens {
  private readonly grants: ExpiringMap<string, DownloadGrant>;

  constructor(
    private readonly clock: Clock,
    private readonly ttlSeconds: number,
  ) {
    this.grants = new ExpiringMap(clock.now, { retentionMs: ttlSeconds * 1000 });
  }

  issue(serverId: string, userId: string): { token: string; expiresAt: string } {
    const token = randomToken(32, 'kdt_');
    const expiresAt = this.clock.now() + this.ttlSeconds * 1000;
    this.grants.set(sha256Hex(token), { serverId, userId, expiresAt });
    return { token, expiresAt: new Date(expiresAt).toISOString() };
  }

  check(authorization: string | undefined, serverId: string): Result<DownloadGrant> {
    const token = authorization?.startsWith('Bearer ') ? authorization.slice('Bearer '.length) : '';
    const grant = token ? this.grants.get(sha256Hex(token)) : undefined;
    if (!grant) return refused(new ApiFailure(401, 'unauthorized', 'Jeton de téléchargement manquant ou inconnu.'));
    if (this.clock.now() >= grant.expiresAt) {
      return refused(new ApiFailure(401, 'token_expired', 'Le jeton de téléchargement a expiré.'));
    }
    if (grant.serverId !== serverId) {
      return refused(new ApiFailure(403, 'forbidden', "Ce jeton de téléchargement n'est pas valable pour ce serveur."));
    }
    return ok(grant);
  }

  expireAll(): number {
    const now = this.clock.now();
    let count = 0;
    for (const grant of this.grants.values()) {
      if (grant.expiresAt > now) {
        grant.expiresAt = now;
        count += 1;
      }
    }
    return count;
  }

  clear(): void {
    this.grants.clear();
  }
}
