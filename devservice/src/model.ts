/** Records kept by the service, and the shapes it answers with. */

export interface Role {
  id: string;
  roleKey: string;
  roleName: string;
  permissions: string[];
  serverId: string | null;
  serverName: string | null;
}

export interface UserProfile {
  id: string;
  discordId: string;
  username: string;
  displayName: string;
  avatarUrl: string | null;
  locale: string;
}

export interface UserRecord {
  profile: UserProfile;
  roles: Role[];
  banned: boolean;
}

export type AccessType = 'WHITELIST' | 'FREE_ACCESS';
export type ServerStatus = 'ONLINE' | 'MAINTENANCE' | 'OFFLINE';

export type LaunchInstruction =
  | { method: 'PROTOCOL_URL'; url: string }
  | { method: 'EXECUTABLE'; target: string; args: string[] };

export interface PackFileLayout {
  path: string;
  size: number;
}

export interface PackLayout {
  name: string;
  files: PackFileLayout[];
}

export interface ServerRecord {
  id: string;
  slug: string;
  name: string;
  tagline: string | null;
  bannerUrl: string | null;
  logoUrl: string | null;
  accessType: AccessType;
  status: ServerStatus;
  maintenanceMessage: string | null;
  playersOnline: number;
  playersMax: number;
  isPrivate: boolean;
  /** Invited members of a private server. */
  members: string[];
  /** Not published: invisible to everyone. */
  hidden: boolean;
  description: string | null;
  unreadPatchNotes: number;
  launch: LaunchInstruction;
  packs: PackLayout[];
}

export type WhitelistStage = 'IN_REVIEW' | 'INTERVIEW_TO_SCHEDULE' | 'INTERVIEW_SCHEDULED' | 'APPROVED' | 'REJECTED';

export interface WhitelistRecord {
  userId: string;
  serverId: string;
  stage: WhitelistStage;
  interviewAt: string | null;
  retryAvailableAt: string | null;
}

export interface RulebookVersion {
  id: string;
  version: number;
  changelog: string | null;
  publishedAt: string;
}

export interface RulebookRecord {
  id: string;
  title: string;
  serverId: string | null;
  content: string;
  /** Oldest first; the last one is the current version. */
  versions: RulebookVersion[];
}

export interface Acceptance {
  userId: string;
  rulebookId: string;
  versionId: string;
  acceptedAt: string;
}

export const NOTIFICATION_TYPES = [
  'FRIEND_REQUEST',
  'FRIEND_ONLINE',
  'WHITELIST_DECISION',
  'INTERVIEW_REMINDER',
  'TICKET_REPLY',
  'PATCH_NOTE',
  'RULES_UPDATE',
  'ORDER_PAID',
  'ANNOUNCEMENT',
] as const;

export type NotificationType = (typeof NOTIFICATION_TYPES)[number];

export interface Notification {
  id: string;
  type: NotificationType;
  title: string;
  body: string | null;
  link: string | null;
  readAt: string | null;
  createdAt: string;
}

export interface ChannelPrefs {
  inApp: boolean;
  native: boolean;
  sound: boolean;
}

export type NotificationPrefs = Partial<Record<NotificationType, ChannelPrefs>>;

export interface LauncherAppearance {
  loginImageUrl: string | null;
  loginImageFocusX: number;
  loginImageFocusY: number;
}
