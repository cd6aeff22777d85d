// The sign-in waiting for the browser to come back; lives as long as the web
// view's session, so a restart forgets it.

export interface PendingLogin {
  state: string;
  verifier: string;
  loginUrl: string;
}

export interface PendingLoginStore {
  read(): PendingLogin | null;
  save(pending: PendingLogin): void;
  remove(): void;
}

export const pendingLoginKey = 'kestrova.pending-login';

function isPendingLogin(value: unknown): value is PendingLogin {
  if (typeof value !== 'object' || value === null) return false;
  const record = value as Record<string, unknown>;
  return typeof record.state === 'string' && typeof record.verifier === 'string' && typeof record.loginUrl === 'string';
}

export function createPendingLoginStore(storage: Storage): PendingLoginStore {
  return {
    read() {
      const raw = storage.getItem(pendingLoginKey);
      if (raw === null) return null;
      try {
        const parsed: unknown = JSON.parse(raw);
        return isPendingLogin(parsed) ? parsed : null;
      } catch {
        return null;
      }
    },
    save(pending) {
      storage.setItem(pendingLoginKey, JSON.stringify(pending));
    },
    remove() {
      storage.removeItem(pendingLoginKey);
    },
  };
}
