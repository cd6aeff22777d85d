import { deserialize, serialize } from 'node:v8';
import type { Service } from '../app.ts';
import type { SessionSnapshot } from '../auth/sessions.ts';
import type { Data } from '../store.ts';
import { StateFile } from './stateFile.ts';

/** The data kept across restarts: everything but the packs, which the seed rebuilds identically. */
export type SavedData = Omit<Data, 'packs' | 'seededPacks'>;

const READ_ONLY = new Set(['GET', 'HEAD', 'OPTIONS']);
const SAVE_DELAY_MS = 200;

function savedParts(service: Service): Record<string, Uint8Array> {
  const { packs: _packs, seededPacks: _seeded, ...data } = service.ctx.store.data;
  return { data: serialize(data satisfies SavedData), sessions: serialize(service.ctx.sessions.snapshot()) };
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
    if (data) ctx.store.restore(deserialize(data) as SavedData);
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
