// How a pushed notification reaches the user: a toast while the window is in
// front, else a system notification; the chime in both cases when its type has
// sound on. Muting a type entirely is the service's part, so `inApp` is not read here.
import type { ChannelPrefs, Notification } from './notificationCache';

export interface AlertPlan {
  chime: boolean;
  toast: boolean;
  system: boolean;
}

export function alertPlan(windowActive: boolean, prefs: ChannelPrefs): AlertPlan {
  return { chime: prefs.sound, toast: windowActive, system: !windowActive && prefs.native };
}

export interface AlertDeps {
  windowActive(): boolean;
  prefsFor(notification: Notification): ChannelPrefs;
  playChime(): void;
  showToast(notification: Notification): void;
  showSystemNotification(notification: Notification): void;
}

export function createNotificationAlert(deps: AlertDeps): (notification: Notification) => void {
  return (notification) => {
    const plan = alertPlan(deps.windowActive(), deps.prefsFor(notification));
    if (plan.chime) deps.playChime();
    if (plan.toast) deps.showToast(notification);
    if (plan.system) deps.showSystemNotification(notification);
  };
}

/** In front: the document is visible and has the focus. */
export function windowIsActive(): boolean {
  return document.visibilityState === 'visible' && document.hasFocus();
}
