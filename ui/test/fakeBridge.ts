import type { BridgeObject } from '../shell/bridge';

type Handler = (args: Record<string, unknown>) => unknown;

/**
 * A stand-in for the object the desktop shell injects: commands answered by
 * the test, callbacks kept so a test can deliver channel messages.
 */
export function createFakeBridge() {
  const callbacks = new Map<number, (payload: unknown) => void>();
  const handlers = new Map<string, Handler>();
  const calls: { command: string; args: Record<string, unknown> }[] = [];
  let nextId = 1;
  const bridge: BridgeObject = {
    windowLabel: 'main',
    invoke: async (command, args = {}) => {
      calls.push({ command, args });
      const handler = handlers.get(command);
      if (handler) return handler(args);
      // Subscriptions answer with an event id, like the shell.
      return command === 'event:listen' ? args.handler : null;
    },
    transformCallback: (callback) => {
      const id = nextId++;
      callbacks.set(id, callback);
      return id;
    },
    unregisterCallback: (id) => void callbacks.delete(id),
  };
  return {
    bridge,
    calls,
    on(command: string, handler: Handler) {
      handlers.set(command, handler);
    },
    reset() {
      handlers.clear();
      calls.length = 0;
    },
    commands: (name: string) => calls.filter((call) => call.command === name),
    /** The names of the commands called, in order. */
    names: () => calls.map((call) => call.command),
    /** How many page callbacks are registered. */
    listening: () => callbacks.size,
    /** Fires a shell event at every registered callback. */
    emit(event: string, payload: unknown) {
      for (const callback of [...callbacks.values()]) callback({ event, id: 1, payload });
    },
    /** Sends a message on a channel the page handed to a command. */
    deliver(channel: unknown, index: number, message: unknown) {
      callbacks.get((channel as { id: number }).id)?.({ index, message });
    },
  };
}
