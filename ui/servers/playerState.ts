import { formatShortDate } from '../i18n/formats';
import type { PlayerState, PlayerStateKind } from './records';

export type StateTone = 'success' | 'warning' | 'accent' | 'danger' | 'offline';

export function stateText(state: PlayerState, t: (key: string, values?: Record<string, unknown>) => string): string {
  switch (state.kind) {
    case 'INTERVIEW_SCHEDULED':
      return t('server.state.INTERVIEW_SCHEDULED', { date: formatShortDate(state.at) });
    case 'MAINTENANCE':
      return state.message ?? t('server.state.MAINTENANCE');
    default:
      return t(`server.state.${state.kind}`);
  }
}

const tones: Record<PlayerStateKind, StateTone> = {
  READY: 'success',
  RULES_PENDING: 'warning',
  WHITELIST_REQUIRED: 'accent',
  WHITELIST_IN_REVIEW: 'accent',
  INTERVIEW_TO_SCHEDULE: 'accent',
  INTERVIEW_SCHEDULED: 'accent',
  WHITELIST_REJECTED: 'danger',
  MAINTENANCE: 'warning',
  OFFLINE: 'offline',
};

export function stateTone(kind: PlayerStateKind): StateTone {
  return tones[kind];
}

/** Background class of the state dot for each tone. */
export const toneDot: Record<StateTone, string> = {
  success: 'bg-success',
  warning: 'bg-warning',
  accent: 'bg-accent',
  danger: 'bg-danger',
  offline: 'bg-ink-faint',
};

/** Servers whose resources the launcher keeps in step: the ones the player can play or is about to. */
export function hasPlayableAssets(state: PlayerState): boolean {
  return state.kind === 'READY' || state.kind === 'RULES_PENDING';
}
