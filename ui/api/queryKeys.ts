// Cache keys, one factory per resource. A key's first element names the
// resource, so invalidating a prefix reaches everything below it.

export const queryKeys = {
  friends: { all: () => ['friends'] as const },
  friendRequests: { all: () => ['friend-requests'] as const },
  launcherAppearance: { all: () => ['launcher-appearance'] as const },
  servers: {
    all: () => ['servers'] as const,
    detail: (slug: string) => ['servers', slug] as const,
  },
  rules: {
    all: () => ['rules'] as const,
    detail: (id: string) => ['rules', id] as const,
  },
  whitelist: {
    all: () => ['whitelist'] as const,
    overview: (serverId: string) => ['whitelist', serverId] as const,
  },
  patchNotes: {
    all: () => ['patch-notes'] as const,
    list: (query: Record<string, string | number | boolean | undefined>) => ['patch-notes', query] as const,
    detail: (slug: string) => ['patch-notes', 'detail', slug] as const,
  },
  notifications: {
    all: () => ['notifications'] as const,
    list: (filter: 'all' | 'unread') => ['notifications', 'list', filter] as const,
    prefs: () => ['notifications', 'prefs'] as const,
  },
  tickets: {
    all: () => ['tickets'] as const,
    categories: () => ['tickets', 'categories'] as const,
    mine: () => ['tickets', 'mine'] as const,
    detail: (id: string) => ['tickets', 'detail', id] as const,
    staffAll: () => ['tickets', 'staff'] as const,
    staff: (query: Record<string, string | number | undefined>) => ['tickets', 'staff', query] as const,
    summary: () => ['tickets', 'summary'] as const,
    assignees: (id: string) => ['tickets', 'assignees', id] as const,
  },
  shop: {
    all: () => ['shop'] as const,
    overview: () => ['shop', 'overview'] as const,
    featured: () => ['shop', 'featured'] as const,
    orders: () => ['shop', 'orders'] as const,
    order: (id: string) => ['shop', 'orders', id] as const,
  },
  wallet: {
    all: () => ['wallet'] as const,
    history: () => ['wallet', 'history'] as const,
  },
  gameAccount: { all: () => ['game-account'] as const },
  customs: {
    all: () => ['customs'] as const,
    servers: () => ['customs', 'servers'] as const,
    applications: (filter: Record<string, string | undefined>) => ['customs', 'applications', filter] as const,
    application: (id: string) => ['customs', 'application', id] as const,
    interviews: (from: string, to: string) => ['customs', 'interviews', from, to] as const,
    slotRules: () => ['customs', 'slot-rules'] as const,
  },
  // Answers of the desktop shell cached like API reads.
  gameDir: { forSetting: (gameDir: string | null) => ['game-dir', gameDir] as const },
  autostart: { all: () => ['autostart'] as const },
  appVersion: { all: () => ['app-version'] as const },
} as const;
