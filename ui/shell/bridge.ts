// The desktop shell injects `window.__KESTROVA_BRIDGE__` before any page script
// runs. Its presence is how the interface knows it runs inside the launcher.

export interface BridgeObject {
  /** Resolves with the command's JSON result, rejects with exactly one string. */
  invoke(command: string, args?: Record<string, unknown>): Promise<unknown>;
  /** Registers a callback for native → page deliveries; returns its id. */
  transformCallback(callback: (payload: unknown) => void, once?: boolean): number;
  unregisterCallback(id: number): void;
  readonly windowLabel: string;
}

declare global {
  interface Window {
    __KESTROVA_BRIDGE__?: BridgeObject;
  }
}

function bridge(): BridgeObject | undefined {
  return typeof window === 'undefined' ? undefined : window.__KESTROVA_BRIDGE__;
}

export const isDesktop: boolean = bridge() !== undefined;

/** Rejected call: the shell always rejects with a single string. */
export class BridgeError extends Error {
  constructor(readonly text: string) {
    super(text);
    this.name = 'BridgeError';
  }
}

function requireBridge(): BridgeObject {
  const b = bridge();
  if (!b) throw new BridgeError('desktop bridge unavailable');
  return b;
}

export async function invoke<T = unknown>(command: string, args: Record<string, unknown> = {}): Promise<T> {
  try {
    return (await requireBridge().invoke(command, args)) as T;
  } catch (error) {
    throw new BridgeError(typeof error === 'string' ? error : String(error));
  }
}

export function windowLabel(): string | undefined {
  return bridge()?.windowLabel;
}

type Delivery<T> = { index: number; message: T } | { index: number; end: true };

/**
 * A per-call stream of messages from native code. Native code numbers its
 * messages from 0 and ends with a marker carrying the next number; deliveries
 * may arrive out of order, so messages are held until every lower index has
 * been handed over, and the callback is released once the end is reached.
 */
export class Channel<T = unknown> {
  readonly id: number;
  onmessage: (message: T) => void;
  private nextIndex = 0;
  private endIndex: number | undefined;
  private readonly held = new Map<number, T>();
  private readonly registry: Pick<BridgeObject, 'transformCallback' | 'unregisterCallback'>;

  constructor(
    onmessage: (message: T) => void = () => {},
    registry: Pick<BridgeObject, 'transformCallback' | 'unregisterCallback'> = requireBridge(),
  ) {
    this.onmessage = onmessage;
    this.registry = registry;
    this.id = registry.transformCallback((payload) => this.receive(payload as Delivery<T>));
  }

  private receive(delivery: Delivery<T>): void {
    if ('end' in delivery) {
      this.endIndex = delivery.index;
    } else {
      this.held.set(delivery.index, delivery.message);
    }
    while (this.held.has(this.nextIndex)) {
      const message = this.held.get(this.nextIndex) as T;
      this.held.delete(this.nextIndex);
      this.nextIndex += 1;
      this.onmessage(message);
    }
    if (this.endIndex !== undefined && this.nextIndex >= this.endIndex) {
      this.registry.unregisterCallback(this.id);
    }
  }

  toJSON(): string {
    return `__CHANNEL__:${this.id}`;
  }
}

export interface ShellEvent<T> {
  event: string;
  id: number;
  payload: T;
}

/** Subscribes to a shell event; the returned function unsubscribes. */
export async function listen<T>(event: string, handler: (event: ShellEvent<T>) => void): Promise<() => Promise<void>> {
  const b = requireBridge();
  const callbackId = b.transformCallback((payload) => handler(payload as ShellEvent<T>));
  let eventId: number;
  try {
    eventId = await invoke<number>('event:listen', { event, handler: callbackId });
  } catch (error) {
    b.unregisterCallback(callbackId);
    throw error;
  }
  return async () => {
    b.unregisterCallback(callbackId);
    await invoke('event:unlisten', { event, eventId });
  };
}

/** Names of the events the shell emits. */
export const shellEvents = {
  newDeepLink: 'deep-link://new-url',
  closeRequested: 'window://close-requested',
} as const;
