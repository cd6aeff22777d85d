import type { Clock } from '../clock.ts';
import { ExpiringMap } from '../expiringMap.ts';

/** At most `requests` per address in each window of `windowSeconds`. */
export interface RateLimit {
  requests: number;
  windowSeconds: number;
}

interface Window {
  count: number;
  expiresAt: number;
}

/** Counts requests per client address in fixed windows of the service clock. */
export class RateLimiter {
  private readonly windows: ExpiringMap<string, Window>;

  constructor(
    private readonly clock: Clock,
    private readonly limit: RateLimit,
  ) {
    this.windows = new ExpiringMap(clock.now, { retentionMs: 0 });
  }

  /** Counts one request of `address`: 0 when it may go on, else the whole seconds until its window ends. */
  take(address: string): number {
    const now = this.clock.now();
    const current = this.windows.get(address);
    if (!current || now >= current.expiresAt) {
      this.windows.set(address, { count: 1, expiresAt: now + this.limit.windowSeconds * 1000 });
      return 0;
    }
    if (current.count >= this.limit.requests) return Math.max(1, Math.ceil((current.expiresAt - now) / 1000));
    current.count += 1;
    return 0;
  }

  /** The whole seconds until `key` may be counted again, 0 when it may now; counts nothing. */
  waitFor(key: string): number {
    const now = this.clock.now();
    const current = this.windows.get(key);
    if (!current || now >= current.expiresAt || current.count < this.limit.requests) return 0;
    return Math.max(1, Math.ceil((current.expiresAt - now) / 1000));
  }

  clear(): void {
    this.windows.clear();
  }
}
