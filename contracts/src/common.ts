// Records several features share: the signed-in user, small references, the list envelopes,
// the sign-in payloads and the sign-in backdrop.
import { Count, Instant, oneOf, orNull, record, Type, type Static, type TSchema } from './schema';
import { presenceStates } from './values';

export const UserProfile = record({
  id: Type.String(),
  /** The Discord account id. */
  discordId: Type.String(),
  username: Type.String(),
  displayName: Type.String(),
  avatarUrl: orNull(Type.String()),
  /** As known to the service; not used to pick the interface language. */
  locale: Type.String(),
});
export type UserProfile = Static<typeof UserProfile>;

/** One role assignment of a user. */
export const Role = record({
  id: Type.String(),
  roleKey: Type.String(),
  roleName: Type.String(),
  permissions: Type.Array(Type.String()),
  /** The server the role is limited to; null for community-wide. */
  serverId: orNull(Type.String()),
  serverName: orNull(Type.String()),
});
export type Role = Static<typeof Role>;

export const Me = record({ user: UserProfile, roles: Type.Array(Role) });
export type Me = Static<typeof Me>;

export const UserSummary = record({
  id: Type.String(),
  username: Type.String(),
  displayName: Type.String(),
  avatarUrl: orNull(Type.String()),
});
export type UserSummary = Static<typeof UserSummary>;

export const UserRef = record({ id: Type.String(), username: Type.String(), displayName: Type.String() });
export type UserRef = Static<typeof UserRef>;

export const ServerRef = record({ id: Type.String(), name: Type.String(), slug: Type.String() });
export type ServerRef = Static<typeof ServerRef>;

export const PresenceState = oneOf(presenceStates);
export type PresenceState = Static<typeof PresenceState>;

export const Presence = record({
  state: PresenceState,
  serverId: orNull(Type.String()),
  serverName: orNull(Type.String()),
  since: orNull(Instant),
});
export type Presence = Static<typeof Presence>;

export const Friend = record({ ...UserSummary.properties, isFavorite: Type.Boolean(), presence: Presence });
export type Friend = Static<typeof Friend>;

export const FriendRequest = record({ ...UserSummary.properties, sentAt: Instant });
export type FriendRequest = Static<typeof FriendRequest>;

const pageFields = {
  total: Count,
  page: Type.Integer({ minimum: 1 }),
  pageSize: Type.Integer({ minimum: 1 }),
};

/** An offset-paged list. */
export const PageOf = <T extends TSchema>(item: T) => record({ items: Type.Array(item), ...pageFields });
export type Page<T> = Omit<Static<ReturnType<typeof PageOf<TSchema>>>, 'items'> & { items: T[] };

/** Page 1 of 25 items when not given. */
export const PageQuery = Type.Object({
  page: Type.Optional(Type.Integer({ minimum: 1 })),
  pageSize: Type.Optional(Type.Integer({ minimum: 1, maximum: 100 })),
});
export type PageQuery = Static<typeof PageQuery>;

/** A cursor-paged list; `nextCursor` is null on the last page. */
export const CursorPageOf = <T extends TSchema>(item: T) => record({ items: Type.Array(item), nextCursor: orNull(Type.String()) });
export type CursorPage<T> = Omit<Static<ReturnType<typeof CursorPageOf<TSchema>>>, 'items'> & { items: T[] };

export const CursorQuery = Type.Object({ cursor: Type.Optional(Type.String({ minLength: 1, maxLength: 200 })) });

/** Query of the sign-in page, opened in the system browser. */
export const SignInQuery = Type.Object({
  client: oneOf(['launcher', 'admin'] as const),
  code_challenge: Type.Optional(Type.String({ pattern: '^[A-Za-z0-9_-]{43}$' })),
  state: Type.Optional(Type.String({ minLength: 8, maxLength: 128 })),
  redirect: Type.Optional(oneOf(['app', 'web'] as const)),
});
export type SignInQuery = Static<typeof SignInQuery>;

export const TokenRequest = record({
  code: Type.String({ minLength: 16, maxLength: 128 }),
  codeVerifier: Type.String({ pattern: '^[A-Za-z0-9._~-]{43,128}$' }),
});
export type TokenRequest = Static<typeof TokenRequest>;

/** The launcher always sends the refresh token; the service also takes it without one. */
export const RefreshRequest = record({ refreshToken: Type.Optional(Type.String({ minLength: 16, maxLength: 128 })) });
export type RefreshRequest = Static<typeof RefreshRequest>;

export const TokenGrant = record({
  accessToken: Type.String(),
  /** Seconds of validity of the access token. */
  expiresIn: Type.Integer({ minimum: 1 }),
  /** When present, it replaces the stored one. */
  refreshToken: Type.Optional(Type.String()),
});
export type TokenGrant = Static<typeof TokenGrant>;

const focus = Type.Integer({ minimum: 0, maximum: 100 });

/** The image behind the sign-in screen and the point of it kept in view, in percent. */
export const LauncherAppearance = record({
  loginImageUrl: orNull(Type.String()),
  loginImageFocusX: focus,
  loginImageFocusY: focus,
});
export type LauncherAppearance = Static<typeof LauncherAppearance>;
