// Per-type alert preferences: the defaults, the full map a change sends, and
// the saver that keeps one request in flight however fast switches are flipped.
import type { QueryClient } from '@tanstack/react-query';
import { queryKeys } from '../api/queryKeys';
import type { ChannelPrefs, NotificationPrefs, NotificationType } from './notificationCache';

/** The types that have a row in the preferences table, in display order. */
export const configurableNotificationTypes = [
  'WHITELIST_DECISION',
  'INTERVIEW_REMINDER',
  'TICKET_REPLY',
  'PATCH_NOTE',
  'RULES_UPDATE',
  'ANNOUNCEMENT',
] as const satisfies readonly NotificationType[];

export type Channel = keyof ChannelPrefs;
export const channels: readonly Channel[] = ['inApp', 'native', 'sound'];

/** Assumed for every type the map leaves out. */
export const defaultChannelPrefs: ChannelPrefs = { inApp: true, native: true, sound: true };

export function channelPrefsFor(prefs: NotificationPrefs | undefined, type: NotificationType): ChannelPrefs {
  return prefs?.[type] ?? defaultChannelPrefs;
}

/** What a switch shows: desktop and sound read as off (and are locked) while the launcher channel is off. */
export function shownChannel(prefs: ChannelPrefs, channel: Channel): { checked: boolean; disabled: boolean } {
  if (channel === 'inApp') return { checked: prefs.inApp, disabled: false };
  return { checked: prefs.inApp && prefs[channel], disabled: !prefs.inApp };
}

/** The six configurable types, each from the map or the defaults, with one flag changed. */
export function changedPrefs(prefs: NotificationPrefs | undefined, type: NotificationType, channel: Channel, value: boolean): NotificationPrefs {
  const next: NotificationPrefs = {};
  for (const configurable of configurableNotificationTypes) next[configurable] = { ...channelPrefsFor(prefs, configurable) };
  next[type] = { ...channelPrefsFor(prefs, type), [channel]: value };
  return next;
}

export interface PrefsSaverDeps {
  queryClient: QueryClient;
  save(prefs: NotificationPrefs): Promise<NotificationPrefs>;
  onFailure(): void;
}

/**
 * Applies each change to the cache at once and saves it. One request is in
 * flight at a time: changes made meanwhile are sent together, as one map, when
 * it ends. A failure puts back the map the service last confirmed.
 */
export function createPrefsSaver({ queryClient, save, onFailure }: PrefsSaverDeps) {
  const key = queryKeys.notifications.prefs();
  let confirmed: NotificationPrefs | undefined;
  let inFlight = false;
  let waiting: NotificationPrefs | null = null;

  async function send(prefs: NotificationPrefs): Promise<void> {
    inFlight = true;
    try {
      const saved = await save(prefs);
      confirmed = saved;
      if (waiting === null) queryClient.setQueryData(key, saved);
    } catch {
      // Whatever was waiting was built on the refused map: drop it too.
      waiting = null;
      queryClient.setQueryData(key, confirmed);
      onFailure();
    } finally {
      inFlight = false;
    }
    if (waiting !== null) {
      const next = waiting;
      waiting = null;
      await send(next);
    }
  }

  return {
    change(type: NotificationType, channel: Channel, value: boolean): Promise<void> {
      const current = queryClient.getQueryData<NotificationPrefs>(key);
      if (!inFlight) confirmed = current;
      const next = changedPrefs(current, type, channel, value);
      queryClient.setQueryData(key, next);
      if (inFlight) {
        waiting = next;
        return Promise.resolve();
      }
      return send(next);
    },
  };
}
