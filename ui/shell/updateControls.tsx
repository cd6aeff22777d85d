import { createContext, useContext } from 'react';

/** Where the launcher's self-update stands. */
export type UpdatePhase = 'idle' | 'checking' | 'downloading' | 'installing' | 'error';

/** What the account menu and the settings page need of the updater. */
export interface UpdateControls {
  phase: UpdatePhase;
  /** The running version, known after the first check. */
  currentVersion: string | null;
  /** Checks now; "up to date" is said with a toast, a found update is offered by the prompt. */
  runManualUpdateCheck(): void;
}

export const UpdateControlsContext = createContext<UpdateControls | null>(null);

/** Null outside the desktop shell, where nothing is checked. */
export function useUpdateControls(): UpdateControls | null {
  return useContext(UpdateControlsContext);
}
