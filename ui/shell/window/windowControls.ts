import { invoke, isDesktop } from '../bridge';

// Window operations of the current window; inert in a plain browser.
function windowOperation(operation: string): Promise<void> {
  if (!isDesktop) return Promise.resolve();
  return invoke(`window:${operation}`).then(
    () => undefined,
    () => undefined,
  );
}

export const windowControls = {
  minimize: () => windowOperation('minimize'),
  /** Goes through the shell's close request, so close-to-tray applies. */
  close: () => windowOperation('close'),
  hide: () => windowOperation('hide'),
  destroy: () => windowOperation('destroy'),
};

/** Spread on an element to let a primary-button press there move the window. */
export const dragRegion = { 'data-kestrova-drag-region': '' } as const;
