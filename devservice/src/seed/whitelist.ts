import type { WhitelistRecord } from '../model.ts';
import { offsetIso } from './time.ts';
import { USER_IDS } from './users.ts';

export function seedWhitelist(anchor: number): WhitelistRecord[] {
  const record = (userId: string, serverId: string, stage: WhitelistRecord['stage']): WhitelistRecord => ({
    userId,
    serverId,
    stage,
    interviewAt: null,
    retryAvailableAt: null,
  });
  return [
    record(USER_IDS.player, 'srv-origin', 'APPROVED'),
    record(USER_IDS.player, 'srv-solstice', 'IN_REVIEW'),
    record(USER_IDS.player, 'srv-meridien', 'INTERVIEW_TO_SCHEDULE'),
    { ...record(USER_IDS.player, 'srv-equinoxe', 'INTERVIEW_SCHEDULED'), interviewAt: offsetIso(anchor, { days: 3, hours: 2 }) },
    { ...record(USER_IDS.player, 'srv-cendres', 'REJECTED'), retryAvailableAt: offsetIso(anchor, { days: 7 }) },
    record(USER_IDS.officer, 'srv-origin', 'APPROVED'),
    record(USER_IDS.officer, 'srv-solstice', 'APPROVED'),
    { ...record(USER_IDS.officer, 'srv-cendres', 'REJECTED'), retryAvailableAt: null },
    record(USER_IDS.admin, 'srv-origin', 'APPROVED'),
    record(USER_IDS.admin, 'srv-nova', 'APPROVED'),
    record(USER_IDS.admin, 'srv-solstice', 'APPROVED'),
    record(USER_IDS.admin, 'srv-meridien', 'APPROVED'),
    record(USER_IDS.admin, 'srv-equinoxe', 'APPROVED'),
    record(USER_IDS.admin, 'srv-cendres', 'APPROVED'),
  ];
}
