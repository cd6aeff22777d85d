import { createContext, useContext, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { showToast } from './toasts/toastStore';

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

/**
 * A manual check as the account menu and the settings page run it: one at a
 * time, "up to date" said with a toast; a found update is the updater's to offer.
 */
export function useManualUpdateCheck() {
  const { t } = useTranslation();
  const updates = useUpdateControls();
  const [checking, setChecking] = useState(false);
  const check = () => {
    if (!updates || checking) return;
    setChecking(true);
    updates
      .checkNow()
      .then(
        (found) => {
          if (!found) showToast({ tone: 'success', title: t('updates.upToDate') });
        },
        // A failed check is reported by the updater itself.
        () => undefined,
      )
      .finally(() => setChecking(false));
  };
  return { updates, checking, check };
}
