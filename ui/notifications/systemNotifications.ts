// System notifications: through the shell on the desktop, the browser's
// Notification API elsewhere. A click brings the window back on the
// notification's link.
import { invoke, isDesktop, listen } from '../shell/bridge';

export interface SystemNotification {
  title: string;
  body: string | null;
  link: string | null;
}

/** Shell event sent when the player activates a system notification the page showed. */
export const notificationClickedEvent = 'notification://clicked';

export interface NotificationPermissionSource {
  /** Whether notifications may be shown now. */
  granted(): Promise<boolean>;
  /** Asks the user; true when granted. */
  request(): Promise<boolean>;
}

/**
 * One shared pending answer. A yes is kept for the rest of the process; a no
 * is forgotten, so the next alert asks again. Any failure counts as no.
 */
export function createPermissionGate(source: NotificationPermissionSource): () => Promise<boolean> {
  let granted = false;
  let pending: Promise<boolean> | null = null;
  return () => {
    if (granted) return Promise.resolve(true);
    pending ??= (async () => {
      try {
        const answer = (await source.granted()) || (await source.request());
        granted = answer;
        return answer;
      } catch {
        return false;
      } finally {
        pending = null;
      }
    })();
    return pending;
  };
}

const shellPermission: NotificationPermissionSource = {
  granted: async () => (await invoke<boolean>('notification:is-permission-granted')) === true,
  request: async () => (await invoke<string>('notification:request-permission')) === 'granted',
};

const browserPermission: NotificationPermissionSource = {
  granted: async () => typeof Notification !== 'undefined' && Notification.permission === 'granted',
  request: async () => typeof Notification !== 'undefined' && (await Notification.requestPermission()) === 'granted',
};

export const ensureNotificationPermission = createPermissionGate(isDesktop ? shellPermission : browserPermission);

export interface SystemNotifierDeps {
  desktop: boolean;
  ensurePermission(): Promise<boolean>;
  invoke(command: string, args?: Record<string, unknown>): Promise<unknown>;
  /** Browser only: follows a clicked web notification. */
  navigate(path: string): void;
}

export function createSystemNotifier(deps: SystemNotifierDeps): (notification: SystemNotification) => Promise<void> {
  return async (notification) => {
    if (!(await deps.ensurePermission())) return;
    if (deps.desktop) {
      // The shell hands `extra` back with the click, which brings the window to the link.
      await deps
        .invoke('notification:notify', {
          options: { title: notification.title, body: notification.body ?? undefined, extra: { link: notification.link } },
        })
        .catch(() => undefined);
      await deps.invoke('window:request-user-attention', { value: 2 }).catch(() => undefined);
      return;
    }
    if (typeof Notification === 'undefined') return;
    const shown = new Notification(notification.title, notification.body ? { body: notification.body } : undefined);
    const link = notification.link;
    shown.onclick = () => {
      window.focus();
      if (link) deps.navigate(link);
    };
  };
}

/** Follows clicks on the shell's system notifications; answers the function that stops listening. */
export function followNotificationClicks(navigate: (path: string) => void): () => void {
  if (!isDesktop) return () => undefined;
  let stop: (() => Promise<void>) | undefined;
  let active = true;
  listen<{ link?: unknown } | null>(notificationClickedEvent, ({ payload }) => {
    const link = payload?.link;
    if (typeof link === 'string' && link.startsWith('/')) navigate(link);
  }).then(
    (unlisten) => {
      if (active) stop = unlisten;
      else void unlisten();
    },
    () => undefined,
  );
  return () => {
    active = false;
    void stop?.();
  };
}

export function systemNotifier(navigate: (path: string) => void) {
  return createSystemNotifier({ desktop: isDesktop, ensurePermission: ensureNotificationPermission, invoke, navigate });
}
