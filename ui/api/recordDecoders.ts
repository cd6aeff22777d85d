import {
  boolean,
  integerAtLeast,
  integerBetween,
  list,
  nullable,
  oneOf,
  optional,
  record,
  text,
  type Decoder,
} from './decode';
import { presenceStates } from '@kestrova/contracts/values';
import type { CursorPage, Friend, FriendRequest, LauncherAppearance, Me, Page, Presence, Role, ServerRef, TokenGrant, UserProfile, UserRef, UserSummary } from '@kestrova/contracts';

export const userProfileDecoder: Decoder<UserProfile> = record<UserProfile>({
  id: text,
  discordId: text,
  username: text,
  displayName: text,
  avatarUrl: nullable(text),
  locale: text,
});

export const roleDecoder: Decoder<Role> = record<Role>({
  id: text,
  roleKey: text,
  roleName: text,
  permissions: list(text),
  serverId: nullable(text),
  serverName: nullable(text),
});

export const meDecoder: Decoder<Me> = record<Me>({ user: userProfileDecoder, roles: list(roleDecoder) });

export const userSummaryDecoder: Decoder<UserSummary> = record<UserSummary>({
  id: text,
  username: text,
  displayName: text,
  avatarUrl: nullable(text),
});

export const userRefDecoder: Decoder<UserRef> = record<UserRef>({ id: text, username: text, displayName: text });

export const serverRefDecoder: Decoder<ServerRef> = record<ServerRef>({ id: text, name: text, slug: text });

export const presenceDecoder: Decoder<Presence> = record<Presence>({
  state: oneOf(...presenceStates),
  serverId: nullable(text),
  serverName: nullable(text),
  since: nullable(text),
});

export const friendDecoder: Decoder<Friend> = record<Friend>({
  id: text,
  username: text,
  displayName: text,
  avatarUrl: nullable(text),
  isFavorite: boolean,
  presence: presenceDecoder,
});

export const friendRequestDecoder: Decoder<FriendRequest> = record<FriendRequest>({
  id: text,
  username: text,
  displayName: text,
  avatarUrl: nullable(text),
  sentAt: text,
});

export function pageDecoder<T>(item: Decoder<T>): Decoder<Page<T>> {
  return record<Page<T>>({
    items: list(item),
    total: integerAtLeast(0),
    page: integerAtLeast(1),
    pageSize: integerAtLeast(1),
  });
}

export function cursorPageDecoder<T>(item: Decoder<T>): Decoder<CursorPage<T>> {
  return record<CursorPage<T>>({ items: list(item), nextCursor: nullable(text) });
}

export const tokenGrantDecoder: Decoder<TokenGrant> = record<TokenGrant>({
  accessToken: text,
  expiresIn: integerAtLeast(1),
  refreshToken: optional(text),
});

export const launcherAppearanceDecoder: Decoder<LauncherAppearance> = record<LauncherAppearance>({
  loginImageUrl: nullable(text),
  loginImageFocusX: integerBetween(0, 100),
  loginImageFocusY: integerBetween(0, 100),
});

