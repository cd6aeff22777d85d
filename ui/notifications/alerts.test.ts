import { describe, expect, it, vi } from 'vitest';
import { alertPlan, createNotificationAlert } from './alerts';
import type { Notification } from './notificationCache';
import { channelPrefsFor } from './preferences';

const on = { inApp: true, native: true, sound: true };
const nativeOff = { inApp: true, native: false, sound: true };
const silent = { inApp: true, native: true, sound: false };

describe('alert rule', () => {
  it.each([
    { window: 'in front', active: true, prefs: on, plan: { chime: true, toast: true, system: false } },
    { window: 'in front', active: true, prefs: silent, plan: { chime: false, toast: true, system: false } },
    { window: 'in the background', active: false, prefs: on, plan: { chime: true, toast: false, system: true } },
    { window: 'in the background', active: false, prefs: nativeOff, plan: { chime: true, toast: false, system: false } },
    { window: 'in the background', active: false, prefs: silent, plan: { chime: false, toast: false, system: true } },
    // Muting a type is the service's part: the client does not read the launcher channel.
    { window: 'in the background', active: false, prefs: { inApp: false, native: true, sound: true }, plan: { chime: true, toast: false, system: true } },
  ])('window $window with $prefs', ({ active, prefs, plan }) => {
    expect(alertPlan(active, prefs)).toEqual(plan);
  });

  it('treats a type missing from the preferences as every channel on', () => {
    const notification: Notification = { id: 'n1', type: 'RULES_UPDATE', title: 'Règlement', body: null, link: null, readAt: null, createdAt: '2026-03-02T10:00:00Z' };
    const deps = {
      windowActive: () => false,
      prefsFor: (n: Notification) => channelPrefsFor({ PATCH_NOTE: { inApp: true, native: false, sound: false } }, n.type),
      playChime: vi.fn(),
      showToast: vi.fn(),
      showSystemNotification: vi.fn(),
    };
    createNotificationAlert(deps)(notification);
    expect(deps.playChime).toHaveBeenCalledOnce();
    expect(deps.showSystemNotification).toHaveBeenCalledWith(notification);
    expect(deps.showToast).not.toHaveBeenCalled();
  });
});
