import { createStore, type StoreApi } from 'zustand';
import { i18n } from '../i18n/translator';
import { isDesktop } from '../shell/bridge';
import { showToast } from '../shell/toasts/toastStore';
import type { UpdatePhase } from '../shell/updateControls';
import { shellUpdater, type UpdateRecord, type Updater } from './updater';

export const checkTimeoutMs = 15_000;

export interface UpdateState {
  currentVersion: string | null;
  phase: UpdatePhase;
  /** The last update found; null when none is newer. */
  available: UpdateRecord | null;
  downloaded: number;
  total: number | null;
  /** Message of the last failed install. */
  error: string | null;
  /** The version the user chose to postpone. */
  dismissedVersion: string | null;
  /** Start of the last check, in milliseconds since the epoch. */
  lastCheckedAt: number;
  /** Resolves the update found, or null (also when the check failed). */
  check(options?: { manual?: boolean }): Promise<UpdateRecord | null>;
  install(): Promise<void>;
  /** Stops the download under way; the version then counts as postponed, with no failure shown. */
  cancelDownload(): Promise<void>;
  dismiss(): void;
  dismissError(): void;
  runManualUpdateCheck(): Promise<void>;
}

export type UpdateStore = StoreApi<UpdateState>;

export interface UpdateStoreOptions {
  /** Outside the desktop shell nothing is checked. */
  desktop?: boolean;
  updater?: Updater;
  now?: () => number;
  /** Told when a manual check found nothing newer. */
  onUpToDate?: () => void;
}

type CheckOutcome = { ran: false } | { ran: true; failed: boolean; update: UpdateRecord | null };

const failureText = (error: unknown) => (error instanceof Error ? error.message : String(error));

const toastUpToDate = () => showToast({ tone: 'success', title: i18n.t('updates.upToDate') });

export function createUpdateStore({
  desktop = isDesktop,
  updater = shellUpdater,
  now = Date.now,
  onUpToDate = toastUpToDate,
}: UpdateStoreOptions = {}): UpdateStore {
  return createStore<UpdateState>()((set, get) => {
    const postponeAvailable = () => ({ dismissedVersion: get().available?.version ?? null });
    let cancelling = false;

    async function runCheck(manual: boolean): Promise<CheckOutcome> {
      if (!desktop || get().phase !== 'idle') return { ran: false };
      set({ phase: 'checking', lastCheckedAt: now() });
      try {
        if (get().currentVersion === null) set({ currentVersion: await updater.appVersion() });
        const update = await updater.check(checkTimeoutMs);
        // The shell forgets the previous handle at each check: nothing to hand back.
        set({ phase: 'idle', available: update, ...(manual ? { dismissedVersion: null } : {}) });
        return { ran: true, failed: false, update };
      } catch (error) {
        console.warn('Vérification des mises à jour impossible', error);
        set({ phase: 'idle' });
        return { ran: true, failed: true, update: null };
      }
    }

    return {
      currentVersion: null,
      phase: 'idle',
      available: null,
      downloaded: 0,
      total: null,
      error: null,
      dismissedVersion: null,
      lastCheckedAt: 0,

      async check({ manual = false } = {}) {
        const outcome = await runCheck(manual);
        return outcome.ran ? outcome.update : get().available;
      },

      async install() {
        const { available, phase } = get();
        if (!available || phase === 'downloading' || phase === 'installing') return;
        set({ phase: 'downloading', downloaded: 0, total: null, error: null });
        cancelling = false;
        try {
          await updater.downloadAndInstall(available.rid, (message) => {
            if (message.event === 'Started') set({ total: message.data.contentLength ?? null });
            else if (message.event === 'Progress') set((state) => ({ downloaded: state.downloaded + message.data.chunkLength }));
            else set({ phase: 'installing' });
          });
          await updater.restart();
        } catch (error) {
          if (cancelling) set({ phase: 'idle', error: null, ...postponeAvailable() });
          else set({ phase: 'error', error: failureText(error) });
        }
      },

      async cancelDownload() {
        const { available, phase } = get();
        if (!available || phase !== 'downloading') return;
        cancelling = true;
        try {
          await updater.cancel(available.rid);
        } catch {
          // The download goes on and ends on its own.
          cancelling = false;
        }
      },

      dismiss() {
        set(postponeAvailable());
      },

      dismissError() {
        set({ phase: 'idle', error: null, ...postponeAvailable() });
      },

      async runManualUpdateCheck() {
        const outcome = await runCheck(true);
        if (outcome.ran && !outcome.failed && outcome.update === null) onUpToDate();
      },
    };
  });
}

/** The page's one update store. */
export const updateStore = createUpdateStore();

/** Share of the download received, in whole percent (halves upward, at most 100); null when the size is unknown. */
export function downloadPercent(downloaded: number, total: number | null): number | null {
  if (!total) return null;
  // Whole numbers of bytes: rounding in integers avoids 14.4999… for 29 of 200.
  return Math.min(100, Math.floor((200 * downloaded + total) / (2 * total)));
}
