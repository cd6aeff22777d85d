// Servers, the player's state on each, launching and the asset packs.
import { PatchNoteSummary } from './content';
import { Count, Instant, oneOf, orNull, record, Type, type Static } from './schema';
import { accessTypes, serverStatuses } from './values';

/** What stands between the signed-in player and playing on a server; exactly these nine kinds. */
export const PlayerState = Type.Union([
  record({ kind: Type.Literal('READY') }),
  record({ kind: Type.Literal('RULES_PENDING'), rulebookId: Type.String(), rulebookTitle: Type.String(), version: Type.Integer() }),
  record({ kind: Type.Literal('WHITELIST_REQUIRED') }),
  record({ kind: Type.Literal('WHITELIST_IN_REVIEW') }),
  record({ kind: Type.Literal('INTERVIEW_TO_SCHEDULE') }),
  record({ kind: Type.Literal('INTERVIEW_SCHEDULED'), at: Instant }),
  record({ kind: Type.Literal('WHITELIST_REJECTED'), retryAvailableAt: orNull(Instant) }),
  record({ kind: Type.Literal('MAINTENANCE'), message: orNull(Type.String({ maxLength: 280 })) }),
  record({ kind: Type.Literal('OFFLINE') }),
]);
export type PlayerState = Static<typeof PlayerState>;
export type PlayerStateKind = PlayerState['kind'];

export const ServerStatus = oneOf(serverStatuses);
export type ServerStatus = Static<typeof ServerStatus>;

export const AccessType = oneOf(accessTypes);
export type AccessType = Static<typeof AccessType>;

export const ServerSummary = record({
  /** Used in every path but the detail page's. */
  id: Type.String(),
  slug: Type.String({ pattern: '^[a-z0-9]+(-[a-z0-9]+)*$', maxLength: 48 }),
  name: Type.String({ minLength: 2, maxLength: 64 }),
  tagline: orNull(Type.String({ maxLength: 120 })),
  bannerUrl: orNull(Type.String()),
  logoUrl: orNull(Type.String()),
  accessType: AccessType,
  status: ServerStatus,
  playersOnline: Count,
  playersMax: Type.Integer({ minimum: 0, maximum: 10_000 }),
  isPrivate: Type.Boolean(),
  playerState: PlayerState,
  unreadPatchNotes: Count,
});
export type ServerSummary = Static<typeof ServerSummary>;

export const RulebookRef = record({
  id: Type.String(),
  title: Type.String(),
  /** The current published version number. */
  version: orNull(Type.Integer()),
  /** The player has accepted the current version. */
  accepted: Type.Boolean(),
});
export type RulebookRef = Static<typeof RulebookRef>;

export const ServerDetail = record({
  ...ServerSummary.properties,
  /** Markdown. */
  description: orNull(Type.String({ maxLength: 10_000 })),
  rulebooks: Type.Array(RulebookRef),
  latestPatchNotes: Type.Array(PatchNoteSummary),
});
export type ServerDetail = Static<typeof ServerDetail>;

/** Protocol launches carry a `steam` URL; executable launches are not performed by the launcher. */
export const LaunchInstruction = Type.Union([
  record({ method: Type.Literal('PROTOCOL_URL'), url: Type.String() }),
  record({ method: Type.Literal('EXECUTABLE'), target: Type.String(), args: Type.Array(Type.String()) }),
]);
export type LaunchInstruction = Static<typeof LaunchInstruction>;

export const AssetPack = record({
  name: Type.String(),
  /** The manifest version. */
  version: Type.String(),
  fileCount: Count,
  totalBytes: Type.Number({ minimum: 0 }),
  updatedAt: Instant,
});
export type AssetPack = Static<typeof AssetPack>;

/** A server's packs and where and with which token to download their files. */
export const ServerAssets = record({
  packs: Type.Array(AssetPack),
  baseUrl: orNull(Type.String()),
  token: orNull(Type.String()),
  tokenExpiresAt: orNull(Instant),
});
export type ServerAssets = Static<typeof ServerAssets>;

/** Path, size in bytes and lower-case SHA-256 of one file of a pack. */
export const ManifestEntry = Type.Tuple([Type.String({ minLength: 1 }), Count, Type.String({ pattern: '^[0-9a-fA-F]{64}$' })]);

/** Every file of a pack, in the order they are checked and downloaded. */
export const Manifest = record({
  pack: Type.String(),
  version: Type.String({ pattern: '^[0-9a-f]{16,64}$' }),
  files: Type.Array(ManifestEntry, { maxItems: 200_000 }),
});
export type Manifest = Static<typeof Manifest>;
