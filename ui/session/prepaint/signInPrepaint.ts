import { settingsStorageKey } from '../../settings/settingsStorageKey';
import { storedVersion } from '../../shell/persistence';
import { launcherAppearanceStorageKey } from '../launcherAppearanceStorageKey';
import type { SessionStatus } from '../sessionStore';

// The entry document paints a static copy of the sign-in screen before the
// script has run, but only for a player the last start left signed out.
export const signedOutMarkerKey = 'kestrova.signed-out';
export const prepaintId = 'signin-prepaint';
export const prepaintTemplateId = (language: string) => `signin-${language}`;
/** Marks the generated art, left out of the static copy when a community picture will replace it. */
export const generatedArtAttribute = 'data-generated-art';

/** Keeps the marker in step with the session: set when signed out, cleared once signed in. */
export function recordSessionOutcome(status: SessionStatus, storage: Storage): void {
  try {
    if (status === 'anonymous') storage.setItem(signedOutMarkerKey, '1');
    else if (status === 'authenticated') storage.removeItem(signedOutMarkerKey);
  } catch {
    // Storage refused: the next start takes the path without the static screen.
  }
}

/** Marks the sign-in button, whose press on the static screen is carried over to the interface. */
export const signInButtonAttribute = 'data-sign-in-button';
export const signInRequestedAttribute = 'data-sign-in-requested';

/**
 * Removes the static screen once the interface shows its own first screen;
 * answers whether its sign-in button was pressed meanwhile.
 */
export function dismissSignInPrepaint(doc: Document): { signInRequested: boolean } {
  const box = doc.getElementById(prepaintId);
  box?.remove();
  return { signInRequested: box?.hasAttribute(signInRequestedAttribute) ?? false };
}

/** What the inline script looks for, handed to it as its second argument. */
export const prepaintNames = {
  marker: signedOutMarkerKey,
  box: prepaintId,
  template: prepaintTemplateId('*'),
  art: generatedArtAttribute,
  button: signInButtonAttribute,
  requested: signInRequestedAttribute,
  settings: settingsStorageKey,
  settingsVersion: storedVersion,
  appearance: launcherAppearanceStorageKey,
};

/**
 * The entry document's inline script, serialised into it at build time: it
 * shows the static screen in the stored language when the marker is set, and
 * then loads the interface's script after two frames, so that the frame with
 * the screen is painted before the script is parsed. Without the marker the
 * script loads at once. Self-contained: it runs before any module.
 */
export function loadInterface(
  scriptUrl: string,
  ids: typeof prepaintNames,
): void {
  const doc = document;
  const read = (key: string): unknown => {
    try {
      return JSON.parse(localStorage.getItem(key) ?? 'null');
    } catch {
      return null;
    }
  };
  const load = () => {
    const script = doc.createElement('script');
    script.type = 'module';
    script.crossOrigin = '';
    script.src = scriptUrl;
    doc.head.appendChild(script);
  };
  const template = (language: string) => doc.getElementById(ids.template.replace('*', language));
  let shown = false;
  try {
    if (localStorage.getItem(ids.marker) !== null) {
      const settings = read(ids.settings) as { version?: unknown; state?: { language?: unknown } } | null;
      const language = settings?.version === ids.settingsVersion && settings.state?.language === 'en' ? 'en' : 'fr';
      const source = template(language);
      if (source instanceof HTMLTemplateElement) {
        const box = doc.createElement('div');
        box.id = ids.box;
        box.style.cssText = 'position:fixed;inset:0;z-index:50';
        box.appendChild(source.content.cloneNode(true));
        const appearance = read(ids.appearance) as { loginImageUrl?: unknown } | null;
        if (typeof appearance?.loginImageUrl === 'string') box.querySelectorAll(`[${ids.art}]`).forEach((node) => node.remove());
        // A press before the interface is up is kept on the box; the interface carries it out.
        box.addEventListener('click', (event) => {
          if (event.target instanceof Element && event.target.closest(`[${ids.button}]`)) box.setAttribute(ids.requested, '');
        });
        doc.documentElement.lang = language;
        doc.body.insertBefore(box, doc.getElementById('root'));
        shown = true;
      }
    }
  } catch {
    shown = false;
  }
  // A hidden window paints no frame: nothing to wait for.
  if (shown && doc.visibilityState === 'visible') requestAnimationFrame(() => requestAnimationFrame(load));
  else load();
}
