import { useEffect } from 'react';
import { isDesktop, listen, shellEvents } from '../bridge';
import { settingsStore } from '../../settings/settingsStore';
import { windowControls } from './windowControls';

/** What the window does when asked to close: hide to the tray, or really close. */
export function closeAction(closeToTray: boolean): 'hide' | 'destroy' {
  return closeToTray ? 'hide' : 'destroy';
}

/**
 * While a page listens to the close request the shell holds the close back
 * and leaves the decision to the page.
 */
export function useCloseToTray(): void {
  useEffect(() => {
    if (!isDesktop) return;
    let unlisten: (() => Promise<void>) | undefined;
    let active = true;
    listen(shellEvents.closeRequested, () => {
      const action = closeAction(settingsStore.getState().closeToTray);
      void (action === 'hide' ? windowControls.hide() : windowControls.destroy());
    }).then(
      (stop) => {
        if (active) unlisten = stop;
        else void stop();
      },
      () => undefined,
    );
    return () => {
      active = false;
      void unlisten?.();
    };
  }, []);
}
