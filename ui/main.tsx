// First: the vault's answer is on its way while everything else is evaluated.
import './session/earlyVaultRead';
import './styles.css';
import './i18n/translator';
import './settings/settingsStore';
import { orderLinkInbox, routes, UpdateWrapper } from './app/composition';
import { AuthGate } from './session/AuthGate';
import { takeBrowserCallbackUrl } from './session/callbackCapture';
import { sessionStore } from './session/session';
import { isDesktop } from './shell/bridge';
import { AppRoot } from './shell/AppRoot';
import { start } from './shell/start';

// A web sign-in comes back to this page's address; take it before the router reads it.
const browserCallback = isDesktop ? null : takeBrowserCallbackUrl();
if (browserCallback) void sessionStore.getState().handleCallbackUrl(browserCallback);

// The session decision starts before the first render, not after it.
if (isDesktop) void sessionStore.getState().bootstrap();

// Order links can arrive before anyone is signed in (the launcher started by one).
if (isDesktop) orderLinkInbox.start();

start(<AppRoot routes={routes} AuthGate={AuthGate} UpdateWrapper={UpdateWrapper} />);
