/** Records kept by the service; what it answers with is declared by the API contract. */
import type { LaunchInstruction, Role, Rulebook, RulebookVersion, ServerDetail, ServerSummary, UserProfile } from '@kestrova/contracts';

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

export type WhitelistStage = 'IN_REVIEW' | 'INTERVIEW_TO_SCHEDULE' | 'INTERVIEW_SCHEDULED' | 'APPROVED' | 'REJECTED';

export interface WhitelistRecord {
  userId: string;
  serverId: string;
  stage: WhitelistStage;
  interviewAt: string | null;
  retryAvailableAt: string | null;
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
