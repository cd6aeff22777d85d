import { useEffect, useMemo, type ReactNode } from 'react';
import { useStore } from 'zustand';
import { useSettings } from '../settings/settingsStore';
import { isDesktop } from '../shell/bridge';
import { UpdateControlsContext, type UpdateControls } from '../shell/updateControls';
import { startAutoChecks } from './autoChecks';
import { UpdateStoreContext } from './updateContext';
import { UpdateOverlay } from './UpdateOverlay';
import { UpdatePrompt } from './UpdatePrompt';
import { updateStore, type UpdateStore } from './updateStore';

interface UpdateCheckerProps {
  children?: ReactNode;
  store?: UpdateStore;
  desktop?: boolean;
}

/**
 * Wraps the whole interface, the sign-in screen included: checks for launcher
 * updates while the preference allows, offers them and shows their installation.
 */
export function UpdateChecker({ children, store = updateStore, desktop = isDesktop }: UpdateCheckerProps) {
  const autoCheck = useSettings((state) => state.launcherAutoCheck);
  const phase = useStore(store, (state) => state.phase);
  const currentVersion = useStore(store, (state) => state.currentVersion);

  useEffect(() => {
    if (!desktop || !autoCheck) return;
    return startAutoChecks(store, window);
  }, [store, desktop, autoCheck]);

  const controls = useMemo<UpdateControls | null>(
    () => (desktop ? { phase, currentVersion, runManualUpdateCheck: () => void store.getState().runManualUpdateCheck() } : null),
    [store, desktop, phase, currentVersion],
  );

  return (
    <UpdateStoreContext.Provider value={store}>
      <UpdateControlsContext.Provider value={controls}>
        {children}
        <UpdatePrompt />
        <UpdateOverlay />
      </UpdateControlsContext.Provider>
    </UpdateStoreContext.Provider>
  );
}
