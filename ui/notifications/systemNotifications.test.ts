import { describe, expect, it, vi } from 'vitest';
import { createPermissionGate, createSystemNotifier } from './systemNotifications';

describe('notification permission', () => {
  it('shares one pending answer, keeps a yes and asks again after a no or a failure', async () => {
    const granted = vi.fn<() => Promise<boolean>>().mockResolvedValue(false);
    const request = vi.fn<() => Promise<boolean>>().mockResolvedValueOnce(false).mockRejectedValueOnce(new Error('no bus')).mockResolvedValue(true);
    const ensure = createPermissionGate({ granted, request });

    const [a, b] = await Promise.all([ensure(), ensure()]);
    expect([a, b]).toEqual([false, false]);
    expect(request).toHaveBeenCalledTimes(1);
    expect(await ensure()).toBe(false);
    expect(await ensure()).toBe(true);
    expect(await ensure()).toBe(true);
    expect(request).toHaveBeenCalledTimes(3);
  });
});

describe('system notification on the desktop', () => {
  it('asks the shell to show it with its link attached, then for attention', async () => {
    const invoke = vi.fn().mockResolvedValue(null);
    const show = createSystemNotifier({ desktop: true, ensurePermission: async () => true, invoke, navigate: vi.fn() });
    await show({ title: 'Réponse', body: '<a href="file:///etc/passwd">x</a>', link: '/tickets/t1' });
    expect(invoke.mock.calls).toEqual([
      ['notification:notify', { options: { title: 'Réponse', body: '<a href="file:///etc/passwd">x</a>', extra: { link: '/tickets/t1' } } }],
      ['window:request-user-attention', { value: 2 }],
    ]);
  });

  it('shows nothing without permission, and a failed attention request is ignored', async () => {
    const invoke = vi.fn().mockResolvedValue(null);
    await createSystemNotifier({ desktop: true, ensurePermission: async () => false, invoke, navigate: vi.fn() })({ title: 't', body: null, link: null });
    expect(invoke).not.toHaveBeenCalled();

    const failing = vi.fn().mockResolvedValueOnce(null).mockRejectedValueOnce('window:request-user-attention failed');
    await expect(
      createSystemNotifier({ desktop: true, ensurePermission: async () => true, invoke: failing, navigate: vi.fn() })({ title: 't', body: null, link: null }),
    ).resolves.toBeUndefined();
  });
});
