// Records shared by several features, as the community service sends them.
// Identifiers are opaque texts and instants ISO 8601 texts.

export type Instant = string;

export interface UserProfile {
  id: string;
  discordId: string;
  username: string;
  displayName: string;
  avatarUrl: string | null;
  locale: string;
}

export interface Role {
  id: string;
  roleKey: string;
  roleName: string;
  permissions: string[];
  serverId: string | null;
  serverName: string | null;
}

export interface Me {
  user: UserProfile;
  roles: Role[];
}

export interface UserSummary {
  id: string;
  username: string;
  displayName: string;
  avatarUrl: string | null;
}

export interface UserRef {
  id: string;
  username: string;
  displayName: string;
}

export interface ServerRef {
  id: string;
  name: string;
  slug: string;
}

export type PresenceState = 'OFFLINE' | 'ONLINE' | 'IN_GAME';

export interface Presence {
  state: PresenceState;
  serverId: string | null;
  serverName: string | null;
  since: Instant | null;
}

export interface Friend extends UserSummary {
  isFavorite: boolean;
  presence: Presence;
}

export interface FriendRequest {
  id: string;
  username: string;
  displayName: string;
  avatarUrl: string | null;
  sentAt: Instant;
}

export interface Page<T> {
  items: T[];
  total: number;
  page: number;
  pageSize: number;
}

export interface PageQuery {
  page?: number;
  pageSize?: number;
}

export interface CursorPage<T> {
  items: T[];
  nextCursor: string | null;
}

export interface ApiErrorBody {
  error: string;
  message?: string;
  details?: unknown;
}

export interface TokenGrant {
  accessToken: string;
  expiresIn: number;
  refreshToken?: string;
}

export type AuthErrorCode =
  | 'cancelled'
  | 'expired'
  | 'discord_error'
  | 'banned'
  | 'forbidden'
  | 'invalid_request'
  | 'unknown'
  | 'network_error';

export interface LauncherAppearance {
  loginImageUrl: string | null;
  loginImageFocusX: number;
  loginImageFocusY: number;
}

export const defaultLauncherAppearance: LauncherAppearance = {
  loginImageUrl: null,
  loginImageFocusX: 50,
  loginImageFocusY: 50,
};
