// The shell's self-update operations, as the update flow uses them.
import { Channel, invoke } from '../shell/bridge';

/** A pending update held by the shell under the handle `rid`. */
export interface UpdateRecord {
  rid: number;
  currentVersion: string;
  version: string;
  date: string | null;
  body: string | null;
  rawJson: unknown;
}

export type DownloadEvent =
  | { event: 'Started'; data: { contentLength?: number | null } }
  | { event: 'Progress'; data: { chunkLength: number } }
  | { event: 'Finished' };

export interface Updater {
  appVersion(): Promise<string>;
  /** Null when the feed offers nothing newer. */
  check(timeoutMs: number): Promise<UpdateRecord | null>;
  /** Returns once installed (where the process is not ended for the installer). */
  downloadAndInstall(rid: number, onEvent: (event: DownloadEvent) => void): Promise<void>;
  /** Ends the download under way: downloadAndInstall then fails. */
  cancel(rid: number): Promise<void>;
  restart(): Promise<void>;
}

function isUpdateRecord(value: unknown): value is UpdateRecord {
  if (typeof value !== 'object' || value === null) return false;
  const record = value as Partial<UpdateRecord>;
  return typeof record.rid === 'number' && typeof record.version === 'string';
}

export const shellUpdater: Updater = {
  appVersion: async () => String(await invoke('app:version')),
  async check(timeoutMs) {
    const answer = await invoke('updater:check', { timeout: timeoutMs });
    if (answer === null || answer === undefined) return null;
    if (!isUpdateRecord(answer)) throw new Error('réponse de mise à jour illisible');
    return {
      ...answer,
      currentVersion: String(answer.currentVersion ?? ''),
      date: answer.date ?? null,
      body: typeof answer.body === 'string' ? answer.body : null,
    };
  },
  async downloadAndInstall(rid, onEvent) {
    await invoke('updater:download-and-install', { rid, onEvent: new Channel<DownloadEvent>(onEvent) });
  },
  async cancel(rid) {
    await invoke('updater:cancel', { rid });
  },
  async restart() {
    await invoke('process:restart');
  },
};
