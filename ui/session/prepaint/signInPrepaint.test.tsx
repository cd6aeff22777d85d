import { QueryClient, QueryClientProvider } from '@tanstack/react-query';
import { act, render } from '@testing-library/react';
import { http, HttpResponse } from 'msw';
import { I18nextProvider } from 'react-i18next';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { apiBaseUrl } from '../../config/buildSettings';
import { createTranslator, type Language } from '../../i18n/translator';
import { server } from '../../test/server';
import { AuthGate } from '../AuthGate';
import { settingsStorageKey } from '../../settings/settingsStorageKey';
import { launcherAppearanceStorageKey } from '../launcherAppearanceStorageKey';
import { LoginScreen } from '../LoginScreen';
import { sessionStore } from '../session';
import type { SessionStatus } from '../sessionStore';
import { signInMarkup } from './signInMarkup';
import {
  dismissSignInPrepaint,
  generatedArtAttribute,
  loadInterface,
  prepaintId,
  prepaintNames,
  prepaintTemplateId,
  recordSessionOutcome,
  signedOutMarkerKey,
  signInButtonAttribute,
  signInRequestedAttribute,
} from './signInPrepaint';

const ids = prepaintNames;

/** The entry document as the build writes it: both static screens, an empty root. */
function entryDocument() {
  document.head.innerHTML = '';
  document.body.innerHTML =
    (['fr', 'en'] as const).map((language) => `<template id="${prepaintTemplateId(language)}">${signInMarkup(language)}</template>`).join('') +
    '<div id="root"></div>';
}

function setVisibility(state: DocumentVisibilityState) {
  Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => state });
}

const storedSettings = (language: unknown, version = 0) => JSON.stringify({ state: { language, closeToTray: true }, version });

/** Style attributes as the browser reads them, so that two renderings of the same styles compare equal. */
function normalised(root: Element): string {
  const copy = root.cloneNode(true) as Element;
  for (const element of [copy, ...copy.querySelectorAll<HTMLElement>('[style]')]) {
    if (element instanceof HTMLElement && element.hasAttribute('style')) element.setAttribute('style', element.style.cssText);
  }
  return copy.innerHTML;
}

afterEach(() => {
  document.head.innerHTML = '';
  document.body.innerHTML = '';
  document.documentElement.lang = 'fr';
  setVisibility('visible');
  vi.unstubAllGlobals();
  vi.restoreAllMocks();
});

describe('the entry document', () => {
  it.each([
    { case: 'no marker (first start, older profile)', marker: false, settings: storedSettings('en'), shown: null },
    { case: 'marker, no settings', marker: true, settings: null, shown: 'fr' },
    { case: 'marker, English', marker: true, settings: storedSettings('en'), shown: 'en' },
    { case: 'marker, French', marker: true, settings: storedSettings('fr'), shown: 'fr' },
    { case: 'marker, settings of another version', marker: true, settings: storedSettings('en', 3), shown: 'fr' },
    { case: 'marker, unreadable settings', marker: true, settings: '{not json', shown: 'fr' },
    { case: 'marker, unknown language', marker: true, settings: storedSettings('de'), shown: 'fr' },
  ])('$case: static screen $shown', ({ marker, settings, shown }) => {
    entryDocument();
    if (marker) localStorage.setItem(signedOutMarkerKey, '1');
    if (settings !== null) localStorage.setItem(settingsStorageKey, settings);
    const frames: FrameRequestCallback[] = [];
    vi.stubGlobal('requestAnimationFrame', (callback: FrameRequestCallback) => frames.push(callback));

    loadInterface('/assets/index.js', ids);

    const box = document.getElementById(prepaintId);
    const script = () => document.head.querySelector('script[type="module"]');
    if (shown === null) {
      expect(box).toBeNull();
      expect(script()?.getAttribute('src')).toBe('/assets/index.js');
      expect(frames).toHaveLength(0);
      return;
    }
    expect(box?.nextElementSibling?.id).toBe('root');
    expect(document.documentElement.lang).toBe(shown);
    expect(box?.innerHTML).toBe(signInMarkup(shown as Language));
    // The script waits for two frames: the one with the static screen is painted first.
    expect(script()).toBeNull();
    frames.shift()?.(0);
    expect(script()).toBeNull();
    frames.shift()?.(16);
    expect(script()?.getAttribute('src')).toBe('/assets/index.js');
    expect(script()?.getAttribute('crossorigin')).toBe('');
  });

  it('loads the script at once in a hidden window, which paints no frame', () => {
    entryDocument();
    localStorage.setItem(signedOutMarkerKey, '1');
    setVisibility('hidden');
    vi.stubGlobal('requestAnimationFrame', () => {
      throw new Error('no frame in a hidden window');
    });
    loadInterface('/assets/index.js', ids);
    expect(document.getElementById(prepaintId)).not.toBeNull();
    expect(document.head.querySelector('script[type="module"]')).not.toBeNull();
  });

  it.each([
    { stored: { loginImageUrl: 'https://cdn.test/login.jpg', loginImageFocusX: 50, loginImageFocusY: 50 }, art: 0 },
    { stored: { loginImageUrl: null, loginImageFocusX: 50, loginImageFocusY: 50 }, art: 2 },
    { stored: null, art: 2 },
  ])('leaves out the generated art when a community picture is stored ($art art layers)', ({ stored, art }) => {
    entryDocument();
    localStorage.setItem(signedOutMarkerKey, '1');
    if (stored) localStorage.setItem(launcherAppearanceStorageKey, JSON.stringify(stored));
    vi.stubGlobal('requestAnimationFrame', () => 0);
    loadInterface('/assets/index.js', ids);
    expect(document.getElementById(prepaintId)?.querySelectorAll(`[${generatedArtAttribute}]`)).toHaveLength(art);
  });
});

describe('the static screen against the interface', () => {
  it.each(['fr', 'en'] as const)('is what the interface renders first (%s)', async (language) => {
    server.use(http.get(`${apiBaseUrl}/launcher/appearance`, () => HttpResponse.json({ error: 'down' }, { status: 503 })));
    const queryClient = new QueryClient({ defaultOptions: { queries: { retry: false } } });
    const { container } = render(
      <I18nextProvider i18n={createTranslator(language)}>
        <QueryClientProvider client={queryClient}>
          <LoginScreen status="anonymous" error={null} onLogin={() => {}} onReopenBrowser={() => {}} onCancel={() => {}} />
        </QueryClientProvider>
      </I18nextProvider>,
    );
    const staticCopy = document.createElement('div');
    staticCopy.innerHTML = signInMarkup(language);
    expect(normalised(container)).toBe(normalised(staticCopy));
    expect(staticCopy.querySelector(`[${signInButtonAttribute}]`)?.textContent).toBe(
      language === 'fr' ? 'Se connecter avec Discord' : 'Sign in with Discord',
    );
    await act(() => queryClient.cancelQueries());
  });
});

describe('the marker', () => {
  it.each([
    { status: 'anonymous', before: null, after: '1' },
    { status: 'anonymous', before: '1', after: '1' },
    { status: 'authenticated', before: '1', after: null },
    { status: 'booting', before: '1', after: '1' },
    { status: 'booting', before: null, after: null },
    { status: 'waiting_browser', before: '1', after: '1' },
    { status: 'exchanging', before: null, after: null },
  ] satisfies { status: SessionStatus; before: string | null; after: string | null }[])(
    '$status with $before gives $after',
    ({ status, before, after }) => {
      if (before !== null) localStorage.setItem(signedOutMarkerKey, before);
      recordSessionOutcome(status, localStorage);
      expect(localStorage.getItem(signedOutMarkerKey)).toBe(after);
    },
  );
});

describe('the takeover', () => {
  function staticBox(requested: boolean) {
    const box = document.createElement('div');
    box.id = prepaintId;
    if (requested) box.setAttribute(signInRequestedAttribute, '');
    document.body.append(box);
  }

  it.each([
    { status: 'booting', requested: true, stays: true, login: false },
    { status: 'anonymous', requested: false, stays: false, login: false },
    { status: 'anonymous', requested: true, stays: false, login: true },
    { status: 'authenticated', requested: true, stays: false, login: false },
  ] satisfies { status: SessionStatus; requested: boolean; stays: boolean; login: boolean }[])(
    'status $status, press kept $requested: static screen stays $stays, sign-in starts $login',
    ({ status, requested, stays, login }) => {
      staticBox(requested);
      sessionStore.setState({ status, error: null, me: status === 'authenticated' ? sessionStore.getState().me : null });
      const startLogin = vi.spyOn(sessionStore.getState(), 'startLogin').mockResolvedValue();
      vi.spyOn(sessionStore.getState(), 'bootstrap').mockResolvedValue();
      render(
        <I18nextProvider i18n={createTranslator('fr')}>
          <QueryClientProvider client={new QueryClient()}>
            <AuthGate>
              <p>home</p>
            </AuthGate>
          </QueryClientProvider>
        </I18nextProvider>,
      );
      expect(document.getElementById(prepaintId) !== null).toBe(stays);
      expect(startLogin).toHaveBeenCalledTimes(login ? 1 : 0);
      expect(localStorage.getItem(signedOutMarkerKey)).toBe(status === 'anonymous' ? '1' : null);
    },
  );

  it('answers no press when there is no static screen', () => {
    expect(dismissSignInPrepaint(document)).toEqual({ signInRequested: false });
  });
});
