import type { GameAccount, LauncherAppearance, Notification, NotificationPrefs } from '@kestrova/contracts';
import type { TicketData } from './tickets/model.ts';
import type { Acceptance, LinkCode, RulebookRecord, ServerRecord, UserRecord, WhitelistData } from './model.ts';
import { buildPack, type Pack } from './assets/packs.ts';
import { seedNotificationPrefs, seedNotifications } from './seed/notifications.ts';
import { seedPatchNoteReads, seedPatchNotes, type PatchNoteRecord } from './seed/patchNotes.ts';
import { seedAcceptances, seedRulebooks } from './seed/rules.ts';
import { seedServers } from './seed/servers.ts';
import { seedTickets } from './seed/tickets.ts';
import { offsetIso, seedAnchor } from './seed/time.ts';
import { seedUsers } from './seed/users.ts';
import { seedWhitelist } from './seed/whitelist.ts';
import { seedShop, type ShopState } from './shop/state.ts';

/** Everything the service knows; rebuilt from the seed on reset. */
export interface Data {
  anchor: number;
  users: Map<string, UserRecord>;
  servers: ServerRecord[];
  whitelist: WhitelistData;
  /** Per user. */
  gameAccounts: Map<string, GameAccount>;
  /** Codes a game server hands out to link a game account, by code. */
  linkCodes: Map<string, LinkCode>;
  rulebooks: RulebookRecord[];
  acceptances: Acceptance[];
  /** Per user, newest first. */
  notifications: Map<string, Notification[]>;
  notificationPrefs: Map<string, NotificationPrefs>;
  patchNotes: PatchNoteRecord[];
  /** Per user, the ids of the patch notes read. */
  patchNoteReads: Map<string, Set<string>>;
  /** Keyed by `serverId/pack`. */
  packs: Map<string, Pack>;
  /** The packs as seeded, before any publication. */
  seededPacks: ReadonlyMap<string, Pack>;
  appearance: LauncherAppearance;
  /** Categories, tickets and their uploaded images. */
  tickets: TicketData;
  shop: ShopState;
  /** Counter for ids of records created after the seed. */
  nextId: number;
}

export interface SeedSettings {
  seedTime?: string;
  packSizeFactor: number;
  now: number;
}

export function packKey(serverId: string, pack: string): string {
  return `${serverId}/${pack}`;
}

function newestFirst(a: Notification, b: Notification): number {
  return b.createdAt.localeCompare(a.createdAt) || b.id.localeCompare(a.id);
}

function seedPacks(servers: ServerRecord[], anchor: number): Map<string, Pack> {
  const packs = new Map<string, Pack>();
  servers.forEach((server, index) => {
    for (const layout of server.packs) {
      packs.set(packKey(server.id, layout.name), buildPack(server.id, layout, offsetIso(anchor, { days: -(3 + index), hours: -5 })));
    }
  });
  return packs;
}

/**
 * Builds the seeded data. Packs are immutable (publishing replaces a pack), so the seeded ones
 * can be handed in again when the anchor has not changed, which keeps resets quick.
 */
export function seedData(settings: SeedSettings, previous?: Data): Data {
  const anchor = seedAnchor(settings.seedTime, settings.now);
  const servers = seedServers(settings.packSizeFactor);
  const packs = previous && previous.anchor === anchor ? new Map(previous.seededPacks) : seedPacks(servers, anchor);
  const notifications = new Map<string, Notification[]>();
  for (const { userId, ...notification } of seedNotifications(anchor)) {
    const list = notifications.get(userId) ?? [];
    list.push(notification);
    notifications.set(userId, list);
  }
  for (const list of notifications.values()) list.sort(newestFirst);
  const patchNotes = seedPatchNotes(anchor);
  return {
    anchor,
    users: new Map(seedUsers().map((user) => [user.profile.id, user])),
    servers,
    whitelist: seedWhitelist(anchor),
    gameAccounts: new Map(),
    linkCodes: new Map(),
    rulebooks: seedRulebooks(anchor),
    acceptances: seedAcceptances(anchor),
    notifications,
    notificationPrefs: seedNotificationPrefs(),
    patchNotes,
    patchNoteReads: seedPatchNoteReads(patchNotes),
    packs,
    seededPacks: new Map(packs),
    // A path is resolved against the service's public origin when answered.
    appearance: { loginImageUrl: '/media/login-backdrop.svg', loginImageFocusX: 62, loginImageFocusY: 40 },
    tickets: seedTickets(anchor),
    shop: seedShop(anchor),
    nextId: 1,
  };
}

/** The instance's data, swapped whole on reset so that no half-reset state is ever visible. */
export class Store {
  data: Data;

  constructor(private readonly settings: Omit<SeedSettings, 'now'>, private readonly now: () => number) {
    this.data = seedData({ ...settings, now: now() });
  }

  /** Takes back data saved by an earlier run; parts it did not save keep their seeded value. */
  restore(saved: Partial<Omit<Data, 'packs' | 'seededPacks'>>): void {
    this.data = { ...this.data, ...saved, packs: this.data.packs, seededPacks: this.data.seededPacks };
  }

  reset(seedTime?: string): void {
    this.data = seedData({ ...this.settings, seedTime: seedTime ?? this.settings.seedTime, now: this.now() }, this.data);
  }

  newId(prefix: string): string {
    const id = `${prefix}-${String(this.data.nextId).padStart(4, '0')}`;
    this.data.nextId += 1;
    return id;
  }
}
