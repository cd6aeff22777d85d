import { createHash, randomBytes, timingSafeEqual } from 'node:crypto';

export function base64Url(bytes: Buffer): string {
  return bytes.toString('base64url');
}

/** An unguessable opaque value: `bytes` random bytes, base64url-encoded. */
export function randomToken(bytes = 32, prefix = ''): string {
  return prefix + base64Url(randomBytes(bytes));
}

export function sha256Hex(data: Buffer | string): string {
  return createHash('sha256').update(data).digest('hex');
}

/** The S256 challenge of a PKCE verifier: base64url(SHA-256(verifier)). */
export function pkceChallenge(verifier: string): string {
  return base64Url(createHash('sha256').update(verifier, 'ascii').digest());
}

export function sameText(a: string, b: string): boolean {
  const left = Buffer.from(a);
  const right = Buffer.from(b);
  return left.length === right.length && timingSafeEqual(left, right);
}

export function pkceMatches(verifier: string, challenge: string): boolean {
  return sameText(pkceChallenge(verifier), challenge);
}
