/** What the file service does wrong, for the next matching requests. */
export interface FileFault {
  /** Answer this status (with an error body) instead of the file. */
  status?: number;
  /** Wait this long before answering. */
  delayMs?: number;
  /** Send a complete, consistent answer whose body lacks this many trailing bytes. */
  cutBytes?: number;
  /** Announce the full length, send this many bytes, then drop the connection. */
  abortAfterBytes?: number;
  /** Same length, some bytes changed. */
  corrupt?: boolean;
  /** Send the head and half the body, then hold the connection open until the client gives up. */
  stall?: boolean;
  /** Only requests whose file path contains this text. */
  pathContains?: string;
  serverId?: string;
  pack?: string;
  /** How many requests it applies to (default 1). */
  times?: number;
}

export interface FileRequestTarget {
  serverId: string;
  pack: string;
  path: string;
}

export const FAULT_KEYS = ['status', 'delayMs', 'cutBytes', 'abortAfterBytes', 'corrupt', 'stall'] as const;

function matches(fault: FileFault, target: FileRequestTarget): boolean {
  return (
    (fault.serverId === undefined || fault.serverId === target.serverId) &&
    (fault.pack === undefined || fault.pack === target.pack) &&
    (fault.pathContains === undefined || target.path.includes(fault.pathContains))
  );
}

/** Faults queued by the test control, consumed in order by matching file requests. */
export class FaultQueue {
  private readonly queue: { fault: FileFault; left: number }[] = [];

  add(fault: FileFault): void {
    this.queue.push({ fault, left: fault.times ?? 1 });
  }

  /** The first queued fault matching this request, counted as used. */
  take(target: FileRequestTarget): FileFault | null {
    const index = this.queue.findIndex((entry) => matches(entry.fault, target));
    if (index < 0) return null;
    const entry = this.queue[index];
    entry.left -= 1;
    if (entry.left <= 0) this.queue.splice(index, 1);
    return entry.fault;
  }

  pending(): (FileFault & { left: number })[] {
    return this.queue.map((entry) => ({ ...entry.fault, left: entry.left }));
  }

  clear(): void {
    this.queue.length = 0;
  }
}

/** Flips one byte in every 1024 (and always the first), keeping the length. */
export function corrupted(content: Buffer): Buffer {
  const copy = Buffer.from(content);
  for (let index = 0; index < copy.length; index += 1024) copy[index] ^= 0xff;
  return copy;
}

export interface FileRequestRecord extends FileRequestTarget {
  at: string;
  status: number;
  /** Which fault was applied, if any. */
  fault: FileFault | null;
}

/** Requests the file service received, newest last. */
export class FileRequestLog {
  private readonly entries: FileRequestRecord[] = [];

  record(entry: FileRequestRecord): void {
    this.entries.push(entry);
    if (this.entries.length > 5000) this.entries.splice(0, this.entries.length - 5000);
  }

  list(): FileRequestRecord[] {
    return [...this.entries];
  }

  clear(): void {
    this.entries.length = 0;
  }
}
