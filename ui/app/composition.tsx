// The one place that knows every feature: it puts together what the signed-in
// frame shows (pages, floating panels, header items, background tasks) and which
// features handle the realtime events. The frame and the data layer know none of them.
import type { RouteObject } from 'react-router-dom';
import { notificationSubscription } from '../notifications/notificationRealtime';
import { RealtimeBridge } from '../realtime/RealtimeBridge';
import { RulesPage } from '../rules/RulesPage';
import { HomePage } from '../servers/HomePage';
import { ServerDetailPage } from '../servers/ServerDetailPage';
import { ServersPage } from '../servers/ServersPage';
import { SyncPanel } from '../servers/SyncPanel';
import { useServerList } from '../servers/serverList';
import { BackgroundAssetChecks } from '../servers/useBackgroundChecks';
import { sessionStore, useSession } from '../session/session';
import type { Frame } from '../shell/frame';
import { RootLayout } from '../shell/RootLayout';
import { PlaceholderPage } from '../shell/routing/PlaceholderPage';
import { redirectHome, ThemedPage } from '../shell/routing/ThemedPage';
import { ClearOfRail, createThemeRegistry } from '../shell/theme/themeRegistry';
import { shopSubscription } from '../shop/shopRealtime';
import { ticketSubscription } from '../tickets/ticketRealtime';
import { WhitelistPage } from '../whitelist/WhitelistPage';
import { ApplicationsDesk } from '../staff/ApplicationsDesk';
import { InterviewsPage } from '../staff/InterviewsPage';
import { whitelistSubscription } from '../whitelist/whitelistRealtime';
import { GameAccountOverlay, openGameAccountDialog } from '../account/GameAccountDialog';

const realtimeSubscriptions = [notificationSubscription, shopSubscription, ticketSubscription, whitelistSubscription];
const readAccessToken = () => sessionStore.getState().accessToken;

function RealtimeChannel() {
  const signedIn = useSession((state) => state.status === 'authenticated');
  return <RealtimeBridge signedIn={signedIn} getAccessToken={readAccessToken} subscriptions={realtimeSubscriptions} />;
}

// The themed pages arrive with the content pages; until then the themed home
// lists the player's servers and the others show the placeholder.
function ThemedHome() {
  return (
    <ClearOfRail>
      <HomePage />
    </ClearOfRail>
  );
}

const frame: Frame = {
  useServers: useServerList,
  themes: createThemeRegistry({ crimson: { home: ThemedHome } }),
  overlays: [SyncPanel, GameAccountOverlay],
  openGameAccount: openGameAccountDialog,
  headerItems: [],
  backgroundTasks: [RealtimeChannel, BackgroundAssetChecks],
};

const placeholder = (titleKey: string) => <PlaceholderPage titleKey={titleKey} />;

/** Every page of the launcher. None is guarded: the service refuses what a user may not see. */
export const pageRoutes: RouteObject[] = [
  { index: true, element: <ThemedPage page="home" fallback={<HomePage />} /> },
  { path: 'search', element: placeholder('nav.search') },
  { path: 'shop', element: <ThemedPage page="shop" fallback={placeholder('nav.shop')} /> },
  { path: 'shop/history', element: placeholder('shop.nav.history') },
  { path: 'shop/orders/:id', element: placeholder('nav.shop') },
  { path: 'servers', element: <ServersPage /> },
  { path: 'servers/:slug', element: <ServerDetailPage /> },
  { path: 'servers/:slug/whitelist', element: <WhitelistPage /> },
  { path: 'rules', element: <RulesPage /> },
  { path: 'rules/:id', element: <RulesPage /> },
  { path: 'patch-notes', element: placeholder('nav.patchNotes') },
  { path: 'patch-notes/:slug', element: placeholder('nav.patchNotes') },
  { path: 'tickets', element: placeholder('tickets.title') },
  { path: 'tickets/new', element: placeholder('tickets.new') },
  { path: 'tickets/:id', element: placeholder('nav.tickets') },
  { path: 'customs/applications', element: <ApplicationsDesk /> },
  { path: 'customs/applications/:id', element: <ApplicationsDesk /> },
  { path: 'customs/interviews', element: <InterviewsPage /> },
  { path: 'customs/tickets', element: placeholder('tickets.customsTitle') },
  { path: 'customs/tickets/:id', element: placeholder('tickets.customsTitle') },
  { path: 'suivi', element: <ThemedPage page="suivi" fallback={redirectHome} /> },
  { path: 'lore', element: <ThemedPage page="lore" fallback={redirectHome} /> },
  { path: 'lore/:id', element: <ThemedPage page="loreEntry" fallback={redirectHome} /> },
  { path: 'settings', element: placeholder('settings.title') },
  { path: '*', element: placeholder('nav.home') },
];

export const routes: RouteObject[] = [{ path: '/', element: <RootLayout frame={frame} />, children: pageRoutes }];
