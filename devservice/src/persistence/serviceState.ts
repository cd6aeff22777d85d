import { deserialize, serialize } from 'node:v8';
import type { Service } from '../app.ts';
import type { SessionSnapshot } from '../auth/sessions.ts';
import type { Data } from '../store.ts';
import { StateFile } from './stateFile.ts';

/** The data kept across restarts: everything but the packs, which the seed rebuilds identically. */
export type SavedData = Omit<Data, 'packs' | 'seededPacks'>;

const READ_ONLY = new Set(['GET', 'HEAD', 'OPTIONS']);
const SAVE_DELAY_MS = 200;

/** Holds only data a structured clone brings back as it was: no instance of a class of ours. */
function isPlainData(value: unknown): boolean {
  if (typeof value !== 'object' || value === null || ArrayBuffer.isView(value) || value instanceof Date) return true;
  if (value instanceof Map) return [...value].every(([key, item]) => isPlainData(key) && isPlainData(item));
  if (value instanceof Set || Array.isArray(value)) return [...value].every(isPlainData);
  const prototype = Object.getPrototypeOf(value);
  return (prototype === Object.prototype || prototype === null) && Object.values(value).every(isPlainData);
}

function savedParts(service: Service): Record<string, Uint8Array> {
  const { packs: _packs, seededPacks: _seeded, ...data } = service.ctx.store.data;
  // A part built from objects with behaviour would come back as bare fields: it starts from the seed instead.
  const kept = Object.fromEntries(Object.entries(data).filter(([, part]) => isPlainData(part))) as Partial<SavedData>;
  return { data: serialize(kept), sessions: serialize(service.ctx.sessions.snapshot()) };
}

/**
 * Keeps a service's data and sessions in a state file: restored before it listens,
 * saved shortly after every request that may change something, and once more on close,
 * so a developer stays signed in across restarts.
 */
export async function keepStateIn(service: Service, path: string, options: { fresh?: boolean } = {}): Promise<void> {
  const { app, ctx } = service;
  const file = await StateFile.open(path, { fresh: options.fresh, warn: (message) => console.warn(message) });
  const data = file.read('data');
  const sessions = file.read('sessions');
  try {
    if (data) ctx.store.restore(deserialize(data) as Partial<SavedData>);
    if (sessions) ctx.sessions.restore(deserialize(sessions) as SessionSnapshot);
  } catch (error) {
    console.warn(`état enregistré illisible (${error instanceof Error ? error.message : String(error)}) : nouveau départ`);
    ctx.store.reset();
    ctx.sessions.clear();
  }

  let timer: ReturnType<typeof setTimeout> | undefined;
  const save = () => {
    timer = undefined;
    try {
      file.write(savedParts(service));
    } catch (error) {
      console.warn(`enregistrement de l'état impossible : ${error instanceof Error ? error.message : String(error)}`);
    }
  };
  app.addHook('onResponse', async (request) => {
    if (READ_ONLY.has(request.method) || timer !== undefined) return;
    timer = setTimeout(save, SAVE_DELAY_MS);
  });
  app.addHook('onClose', async () => {
    if (timer !== undefined) clearTimeout(timer);
    save();
    file.close();
  });
}
