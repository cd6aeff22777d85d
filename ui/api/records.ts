// Records shared by several features, as the API contract declares them.
import type { LauncherAppearance, SignInErrorCode } from '@kestrova/contracts';

export type {
  CursorPage,
  Friend,
  FriendRequest,
  LauncherAppearance,
  Me,
  Page,
  PageQuery,
  Presence,
  PresenceState,
  Role,
  ServerRef,
  TokenGrant,
  UserProfile,
  UserRef,
  UserSummary,
} from '@kestrova/contracts';

/** An ISO 8601 text. */
export type Instant = string;

/** The sign-in redirect's codes, plus what the interface itself reports. */
export type AuthErrorCode = SignInErrorCode | 'unknown' | 'network_error';

export const defaultLauncherAppearance: LauncherAppearance = {
  loginImageUrl: null,
  loginImageFocusX: 50,
  loginImageFocusY: 50,
};
