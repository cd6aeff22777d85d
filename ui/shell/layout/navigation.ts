import {
  BookOpen,
  CalendarClock,
  ClipboardList,
  FileSignature,
  House,
  Inbox,
  LifeBuoy,
  ListChecks,
  Newspaper,
  ScrollText,
  Search,
  Server,
  Settings,
  ShoppingBag,
  type LucideIcon,
} from 'lucide-react';
import { hasPermission, Permission } from '../../api/permissions';
import type { Role } from '../../api/records';

export interface NavEntry {
  path: string;
  labelKey: string;
  icon: LucideIcon;
  /** The customs ticket entry carries the count of tickets awaiting staff. */
  showsAwaitingCount?: boolean;
}

export const mainEntries: readonly NavEntry[] = [
  { path: '/', labelKey: 'nav.home', icon: House },
  { path: '/search', labelKey: 'nav.search', icon: Search },
  { path: '/shop', labelKey: 'nav.shop', icon: ShoppingBag },
  { path: '/servers', labelKey: 'nav.servers', icon: Server },
  { path: '/rules', labelKey: 'nav.rules', icon: ScrollText },
  { path: '/patch-notes', labelKey: 'nav.patchNotes', icon: Newspaper },
  { path: '/tickets', labelKey: 'nav.tickets', icon: LifeBuoy },
];

export const settingsEntry: NavEntry = { path: '/settings', labelKey: 'nav.settings', icon: Settings };

type Roles = readonly Pick<Role, 'permissions'>[];

/** Staff entries: none without the review permission; the ticket desk needs its own. */
export function customsEntries(roles: Roles): NavEntry[] {
  if (!hasPermission(roles, Permission.WHITELIST_REVIEW)) return [];
  const entries: NavEntry[] = [
    { path: '/customs/applications', labelKey: 'nav.applications', icon: ClipboardList },
    { path: '/customs/interviews', labelKey: 'nav.interviews', icon: CalendarClock },
  ];
  if (hasPermission(roles, Permission.TICKETS_WHITELIST_HANDLE)) {
    entries.push({ path: '/customs/tickets', labelKey: 'nav.customsTickets', icon: Inbox, showsAwaitingCount: true });
  }
  return entries;
}

/** Entries of the themed rail between the server switcher and the staff entries. */
export function railEntries(activeServerSlug: string | undefined): NavEntry[] {
  const entries: NavEntry[] = [
    { path: '/', labelKey: 'nav.home', icon: House },
    { path: '/shop', labelKey: 'nav.shop', icon: ShoppingBag },
    { path: '/suivi', labelKey: 'bc.nav.suivi', icon: ListChecks },
    { path: '/rules', labelKey: 'nav.rules', icon: ScrollText },
    { path: '/lore', labelKey: 'bc.nav.lore', icon: BookOpen },
  ];
  if (activeServerSlug !== undefined) {
    entries.push({
      path: `/servers/${encodeURIComponent(activeServerSlug)}/whitelist`,
      labelKey: 'bc.nav.whitelist',
      icon: FileSignature,
    });
  }
  entries.push(
    { path: '/patch-notes', labelKey: 'nav.patchNotes', icon: Newspaper },
    { path: '/tickets', labelKey: 'nav.tickets', icon: LifeBuoy },
  );
  return entries;
}

/** Active on its own path and below it; the home entry only on an exact match. */
export function isEntryActive(entryPath: string, currentPath: string): boolean {
  if (entryPath === '/') return currentPath === '/';
  return currentPath === entryPath || currentPath.startsWith(`${entryPath}/`);
}
