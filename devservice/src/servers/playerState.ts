import type { PlayerState } from '@kestrova/contracts';
import type { Acceptance, RulebookRecord, ServerRecord, UserRecord, WhitelistData } from '../model.ts';
import { bookingOf, currentApplication } from '../whitelist/applications.ts';

export interface PlayerFacts {
  rulebooks: RulebookRecord[];
  acceptances: Acceptance[];
  whitelist: WhitelistData;
}

export function currentVersion(rulebook: RulebookRecord) {
  return rulebook.versions.at(-1) ?? null;
}

/** The general rulebook first, then the server's own. */
export function rulebooksOf(server: ServerRecord, rulebooks: RulebookRecord[]): RulebookRecord[] {
  return [...rulebooks.filter((r) => r.serverId === null), ...rulebooks.filter((r) => r.serverId === server.id)];
}

export function acceptanceOf(userId: string, rulebook: RulebookRecord, acceptances: Acceptance[]): Acceptance | null {
  const current = currentVersion(rulebook);
  if (!current) return null;
  return acceptances.find((a) => a.userId === userId && a.rulebookId === rulebook.id && a.versionId === current.id) ?? null;
}

/**
 * What stands between a user and playing: the server's own status first, then rules to accept,
 * then the whitelist.
 */
export function playerStateOf(user: UserRecord, server: ServerRecord, facts: PlayerFacts): PlayerState {
  if (server.status === 'OFFLINE') return { kind: 'OFFLINE' };
  if (server.status === 'MAINTENANCE') return { kind: 'MAINTENANCE', message: server.maintenanceMessage };
  const userId = user.profile.id;
  for (const rulebook of rulebooksOf(server, facts.rulebooks)) {
    const current = currentVersion(rulebook);
    if (current && !acceptanceOf(userId, rulebook, facts.acceptances)) {
      return { kind: 'RULES_PENDING', rulebookId: rulebook.id, rulebookTitle: rulebook.title, version: current.version };
    }
  }
  if (server.accessType === 'FREE_ACCESS') return { kind: 'READY' };
  const application = currentApplication(facts.whitelist, userId, server.id);
  switch (application?.status) {
    case undefined:
    case 'NOT_STARTED':
      return { kind: 'WHITELIST_REQUIRED' };
    case 'QUESTIONNAIRE_SUBMITTED':
      return { kind: 'WHITELIST_IN_REVIEW' };
    case 'INTERVIEW_TO_SCHEDULE':
      return { kind: 'INTERVIEW_TO_SCHEDULE' };
    case 'INTERVIEW_SCHEDULED': {
      const booking = bookingOf(facts.whitelist, application);
      return booking ? { kind: 'INTERVIEW_SCHEDULED', at: booking.startsAt } : { kind: 'INTERVIEW_TO_SCHEDULE' };
    }
    case 'QUESTIONNAIRE_REJECTED':
    case 'REJECTED':
      return { kind: 'WHITELIST_REJECTED', retryAvailableAt: application.retryAvailableAt };
    case 'ACCEPTED':
      return { kind: 'READY' };
  }
}

/** Hidden servers are seen by nobody; private ones only by their members. */
export function canSee(user: UserRecord, server: ServerRecord): boolean {
  if (server.hidden) return false;
  return !server.isPrivate || server.members.includes(user.profile.id);
}
