// PKCE values of the sign-in round trip (S256), from the page's crypto API.

export function base64UrlEncode(bytes: Uint8Array): string {
  let binary = '';
  for (const byte of bytes) binary += String.fromCharCode(byte);
  return btoa(binary).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
}

/** `length` bytes from the cryptographic random source, base64url-encoded. */
export function randomToken(length = 32): string {
  const bytes = new Uint8Array(length);
  crypto.getRandomValues(bytes);
  return base64UrlEncode(bytes);
}

export interface PkcePair {
  verifier: string;
  challenge: string;
}

/** A 64-character verifier and its 43-character SHA-256 challenge. */
export async function createPkcePair(): Promise<PkcePair> {
  const verifier = randomToken(48);
  const digest = await crypto.subtle.digest('SHA-256', new TextEncoder().encode(verifier));
  return { verifier, challenge: base64UrlEncode(new Uint8Array(digest)) };
}

/** The state of one sign-in: 22 characters. */
export function createLoginState(): string {
  return randomToken(16);
}
