/** Records kept by the service; what it answers with is declared by the API contract. */
import type {
  Answers,
  ApplicationStatus,
  InterviewBooking,
  LaunchInstruction,
  Role,
  Rulebook,
  RulebookVersion,
  ServerDetail,
  ServerSummary,
  SlotRule,
  StaffDecision,
  UserProfile,
  WhitelistOverview,
} from '@kestrova/contracts';

export interface UserRecord {
  profile: UserProfile;
  roles: Role[];
  banned: boolean;
}

export interface PackFileLayout {
  path: string;
  size: number;
}

export interface PackLayout {
  name: string;
  files: PackFileLayout[];
}

/** The listed fields of a server, and what only the service knows about it. */
export interface ServerRecord extends Omit<ServerSummary, 'playerState' | 'unreadPatchNotes'>, Pick<ServerDetail, 'description'> {
  maintenanceMessage: string | null;
  /** Invited members of a private server. */
  members: string[];
  /** Not published: invisible to everyone. */
  hidden: boolean;
  launch: LaunchInstruction;
  packs: PackLayout[];
}

/** One attempt of a user on a whitelisted server; the newest attempt is the current one. */
export interface ApplicationRecord {
  id: string;
  userId: string;
  serverId: string;
  attempt: number;
  status: ApplicationStatus;
  answers: Answers;
  submittedAt: string | null;
  decidedAt: string | null;
  retryAvailableAt: string | null;
  decisions: DecisionRecord[];
  /** The current booking, if any. */
  bookingId: string | null;
  /** Moves made on this attempt. */
  moves: number;
}

export interface DecisionRecord extends StaffDecision {
  decidedById: string;
}

export interface BookingRecord extends Pick<InterviewBooking, 'id' | 'slotId' | 'startsAt' | 'endsAt' | 'location' | 'status' | 'hostName'> {
  applicationId: string;
  hostId: string | null;
  remindedAt: string | null;
}

export type SlotRuleRecord = Omit<SlotRule, 'serverName'>;

export interface Questionnaire extends Pick<WhitelistOverview, 'isOpen' | 'questions' | 'config'> {
  serverId: string;
}

export interface WhitelistData {
  questionnaires: Questionnaire[];
  applications: ApplicationRecord[];
  bookings: BookingRecord[];
  slotRules: SlotRuleRecord[];
}

export interface LinkCode {
  accountId: string;
  accountName: string;
  expiresAt: number;
}

export interface RulebookRecord extends Pick<Rulebook, 'id' | 'title' | 'serverId' | 'content'> {
  /** Oldest first; the last one is the current version. */
  versions: RulebookVersion[];
}

export interface Acceptance {
  userId: string;
  rulebookId: string;
  versionId: string;
  acceptedAt: string;
}
