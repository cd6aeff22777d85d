// The one place that knows every feature: it puts together what the signed-in
// frame shows (pages, floating panels, header items, background tasks) and which
// features handle the realtime events. The frame and the data layer know none of them.
import type { RouteObject } from 'react-router-dom';
import { Permission } from '../api/permissions';
import { GameAccountOverlay, openGameAccountDialog } from '../account/GameAccountDialog';
import { GeneralHome, type HomeSlots } from '../content/GeneralHome';
import { LoreEntryPage } from '../content/lore/LoreEntryPage';
import { LorePage } from '../content/lore/LorePage';
import { PatchNotePage } from '../content/PatchNotePage';
import { PatchNotesPage } from '../content/PatchNotesPage';
import { ThemedHome } from '../content/themed/ThemedHome';
import { NotificationCenter } from '../notifications/NotificationCenter';
import { NotificationClicks } from '../notifications/NotificationClicks';
import { notificationSubscription } from '../notifications/notificationRealtime';
import { RealtimeBridge } from '../realtime/RealtimeBridge';
import { RulesPage } from '../rules/RulesPage';
import { ServerDetailPage } from '../servers/ServerDetailPage';
import { useServerList } from '../servers/serverList';
import { ServersPage } from '../servers/ServersPage';
import { SyncPanel } from '../servers/SyncPanel';
import { BackgroundAssetChecks } from '../servers/useBackgroundChecks';
import { sessionStore, useSession } from '../session/session';
import { SettingsPage } from '../settings/SettingsPage';
import type { Frame } from '../shell/frame';
import { RootLayout } from '../shell/RootLayout';
import { NotFoundPage } from '../shell/routing/NotFoundPage';
import { PlaceholderPage } from '../shell/routing/PlaceholderPage';
import { redirectHome, ThemedPage } from '../shell/routing/ThemedPage';
import { createThemeRegistry } from '../shell/theme/themeRegistry';
import { FeaturedPackBanner } from '../shop/FeaturedPackBanner';
import { shellDeepLinks, useOrderDeepLinks } from '../shop/OrderDeepLinks';
import { createOrderLinkInbox } from '../shop/orderLinks';
import { OrderPage } from '../shop/OrderPage';
import { PackRow } from '../shop/PackRow';
import { PurchaseDialog } from '../shop/PurchaseDialog';
import { ShopPage } from '../shop/ShopPage';
import { shopSubscription } from '../shop/shopRealtime';
import { ThemedShopPage } from '../shop/ThemedShopPage';
import { WalletChip } from '../shop/WalletChip';
import { WalletHistoryPage } from '../shop/WalletHistoryPage';
import { ApplicationsDesk } from '../staff/ApplicationsDesk';
import { InterviewsPage } from '../staff/InterviewsPage';
import { StaffOnly } from '../staff/StaffOnly';
import { StaffTicketDesk } from '../staff/StaffTicketDesk';
import { MyTicketsPage } from '../tickets/MyTicketsPage';
import { NewTicketPage } from '../tickets/NewTicketPage';
import { SuiviPage } from '../tickets/SuiviPage';
import { TicketPage } from '../tickets/TicketPage';
import { ticketSubscription } from '../tickets/ticketRealtime';
import { UpdateChecker } from '../update/UpdateChecker';
import { UpdatePill } from '../update/UpdatePill';
import { WhitelistPage } from '../whitelist/WhitelistPage';
import { whitelistSubscription } from '../whitelist/whitelistRealtime';

const realtimeSubscriptions = [notificationSubscription, shopSubscription, ticketSubscription, whitelistSubscription];
const readAccessToken = () => sessionStore.getState().accessToken;

function RealtimeChannel() {
  const signedIn = useSession((state) => state.status === 'authenticated');
  return <RealtimeBridge signedIn={signedIn} getAccessToken={readAccessToken} subscriptions={realtimeSubscriptions} />;
}

// Sections of the general home drawn by other features; the featured pack and the packs row belong to the shop.
const homeSlots: HomeSlots = { FeaturedPack: FeaturedPackBanner, Packs: PackRow };

/** Order links from the payment page, kept from the start of the process until someone signed in can open them. */
export const orderLinkInbox = createOrderLinkInbox(shellDeepLinks);

function OrderDeepLinks() {
  useOrderDeepLinks(orderLinkInbox);
  return null;
}

const frame: Frame = {
  useServers: useServerList,
  themes: createThemeRegistry({
    crimson: { home: ThemedHome, lore: LorePage, loreEntry: LoreEntryPage, suivi: SuiviPage, shop: ThemedShopPage },
  }),
  overlays: [SyncPanel, PurchaseDialog, GameAccountOverlay, UpdatePill],
  openGameAccount: openGameAccountDialog,
  headerItems: [WalletChip, NotificationCenter],
  backgroundTasks: [RealtimeChannel, BackgroundAssetChecks, NotificationClicks, OrderDeepLinks],
};

/** Around the whole interface, the sign-in screen included: launcher update checks, prompt and progress. */
export const UpdateWrapper = UpdateChecker;

const placeholder = (titleKey: string) => <PlaceholderPage titleKey={titleKey} />;

/** Every page of the launcher. None is guarded: the service refuses what a user may not see. */
export const pageRoutes: RouteObject[] = [
  { index: true, element: <ThemedPage page="home" fallback={<GeneralHome slots={homeSlots} />} /> },
  { path: 'search', element: placeholder('nav.search') },
  { path: 'shop', element: <ThemedPage page="shop" fallback={<ShopPage />} /> },
  { path: 'shop/history', element: <WalletHistoryPage /> },
  { path: 'shop/orders/:id', element: <OrderPage /> },
  { path: 'servers', element: <ServersPage /> },
  { path: 'servers/:slug', element: <ServerDetailPage /> },
  { path: 'servers/:slug/whitelist', element: <WhitelistPage /> },
  { path: 'rules', element: <RulesPage /> },
  { path: 'rules/:id', element: <RulesPage /> },
  { path: 'patch-notes', element: <PatchNotesPage /> },
  { path: 'patch-notes/:slug', element: <PatchNotePage /> },
  { path: 'tickets', element: <MyTicketsPage /> },
  { path: 'tickets/new', element: <NewTicketPage /> },
  { path: 'tickets/:id', element: <TicketPage /> },
  { path: 'customs/applications', element: <StaffOnly permission={Permission.WHITELIST_REVIEW}><ApplicationsDesk /></StaffOnly> },
  { path: 'customs/applications/:id', element: <StaffOnly permission={Permission.WHITELIST_REVIEW}><ApplicationsDesk /></StaffOnly> },
  { path: 'customs/interviews', element: <StaffOnly permission={Permission.WHITELIST_REVIEW}><InterviewsPage /></StaffOnly> },
  { path: 'customs/tickets', element: <StaffOnly permission={Permission.TICKETS_WHITELIST_HANDLE}><StaffTicketDesk /></StaffOnly> },
  { path: 'customs/tickets/:id', element: <StaffOnly permission={Permission.TICKETS_WHITELIST_HANDLE}><StaffTicketDesk /></StaffOnly> },
  { path: 'suivi', element: <ThemedPage page="suivi" fallback={redirectHome} /> },
  { path: 'lore', element: <ThemedPage page="lore" fallback={redirectHome} /> },
  { path: 'lore/:id', element: <ThemedPage page="loreEntry" fallback={redirectHome} /> },
  { path: 'settings', element: <SettingsPage /> },
  { path: '*', element: <NotFoundPage /> },
];

export const routes: RouteObject[] = [{ path: '/', element: <RootLayout frame={frame} />, children: pageRoutes }];
