/** A value that stops counting at `expiresAt` (milliseconds on the service clock). */
export interface Expiring {
  expiresAt: number;
}

export interface ExpiringMapSettings {
  /** How long an expired entry stays readable, so its owner can still answer "expired" rather than "unknown". */
  retentionMs: number;
  /** Most entries kept; the oldest goes first. */
  capacity?: number;
}

/**
 * A map whose entries are forgotten once expired (plus the retention), checked on every write.
 * Each owner gives its entries one lifetime, so insertion order is expiry order and a write
 * only looks at the oldest entries; an entry whose expiry moves later is written again.
 */
export class ExpiringMap<K, V extends Expiring> {
  private readonly entries = new Map<K, V>();

  constructor(
    private readonly now: () => number,
    private readonly settings: ExpiringMapSettings,
  ) {}

  get size(): number {
    return this.entries.size;
  }

  get(key: K): V | undefined {
    return this.entries.get(key);
  }

  set(key: K, value: V): void {
    this.prune();
    this.entries.delete(key);
    this.entries.set(key, value);
    const capacity = this.settings.capacity ?? Infinity;
    for (const oldest of this.entries.keys()) {
      if (this.entries.size <= capacity) break;
      this.entries.delete(oldest);
    }
  }

  delete(key: K): boolean {
    return this.entries.delete(key);
  }

  toArray(): Array<[K, V]> {
    return [...this.entries];
  }

  values(): IterableIterator<V> {
    return this.entries.values();
  }

  clear(): void {
    this.entries.clear();
  }

  private prune(): void {
    const cutoff = this.now() - this.settings.retentionMs;
    for (const [key, value] of this.entries) {
      if (value.expiresAt > cutoff) break;
      this.entries.delete(key);
    }
  }
}
