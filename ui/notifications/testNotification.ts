import { i18n } from '../i18n/translator';
import { playChime } from './chime';
import type { SystemNotification } from './systemNotifications';

/** Chime and system notification whatever the preferences and whether the window is in front. */
export function sendTestNotification(show: (notification: SystemNotification) => Promise<void>): Promise<void> {
  playChime();
  return show({ title: i18n.t('notifications.prefs.testTitle'), body: i18n.t('notifications.prefs.testBody'), link: null });
}
