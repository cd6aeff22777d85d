import { createContext, useContext } from 'react';

/** The manual update check offered by the account menu, filled by the updater. */
export interface UpdateControls {
  /** Resolves true when an update was found (the updater then prompts). */
  checkNow(): Promise<boolean>;
  /** The running version, once the updater has checked. */
  knownVersion: string | null;
}

export const UpdateControlsContext = createContext<UpdateControls | null>(null);

export function useUpdateControls(): UpdateControls | null {
  return useContext(UpdateControlsContext);
}
