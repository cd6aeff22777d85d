import { QueryClient } from '@tanstack/react-query';
import { describe, expect, it, vi } from 'vitest';
import { queryKeys } from '../api/queryKeys';
import type { NotificationPrefs } from './notificationCache';
import { changedPrefs, configurableNotificationTypes, createPrefsSaver, shownChannel } from './preferences';

describe('preference switches', () => {
  it('shows desktop and sound off and locked while the launcher channel is off, keeping their stored values', () => {
    const muted = { inApp: false, native: true, sound: false };
    expect(['inApp', 'native', 'sound'].map((c) => shownChannel(muted, c as 'inApp'))).toEqual([
      { checked: false, disabled: false },
      { checked: false, disabled: true },
      { checked: false, disabled: true },
    ]);
    const back = changedPrefs({ TICKET_REPLY: muted }, 'TICKET_REPLY', 'inApp', true).TICKET_REPLY;
    expect(back).toEqual({ inApp: true, native: true, sound: false });
    expect(shownChannel(back!, 'native')).toEqual({ checked: true, disabled: false });
  });

  it('sends every configurable type, each from the map or the defaults, with the one flag changed', () => {
    const sent = changedPrefs({ PATCH_NOTE: { inApp: true, native: false, sound: false }, FRIEND_ONLINE: { inApp: false, native: false, sound: false } }, 'ANNOUNCEMENT', 'sound', false);
    expect(Object.keys(sent).sort()).toEqual([...configurableNotificationTypes].sort());
    expect(sent.PATCH_NOTE).toEqual({ inApp: true, native: false, sound: false });
    expect(sent.ANNOUNCEMENT).toEqual({ inApp: true, native: true, sound: false });
    expect(sent.WHITELIST_DECISION).toEqual({ inApp: true, native: true, sound: true });
  });
});

function deferred<T>() {
  let resolve!: (value: T) => void;
  let reject!: (error: unknown) => void;
  const promise = new Promise<T>((res, rej) => {
    resolve = res;
    reject = rej;
  });
  return { promise, resolve, reject };
}

describe('saving preferences', () => {
  function setup(initial: NotificationPrefs) {
    const queryClient = new QueryClient();
    queryClient.setQueryData(queryKeys.notifications.prefs(), initial);
    const requests: { prefs: NotificationPrefs; answer: ReturnType<typeof deferred<NotificationPrefs>> }[] = [];
    const onFailure = vi.fn();
    const saver = createPrefsSaver({
      queryClient,
      save: (prefs) => {
        const answer = deferred<NotificationPrefs>();
        requests.push({ prefs, answer });
        return answer.promise;
      },
      onFailure,
    });
    const cached = () => queryClient.getQueryData<NotificationPrefs>(queryKeys.notifications.prefs());
    return { saver, requests, onFailure, cached };
  }

  it('keeps one request in flight and sends the flips made meanwhile together, once', async () => {
    const { saver, requests, cached } = setup({});
    const first = saver.change('TICKET_REPLY', 'sound', false);
    void saver.change('TICKET_REPLY', 'native', false);
    void saver.change('PATCH_NOTE', 'inApp', false);
    expect(requests).toHaveLength(1);
    expect(cached()?.PATCH_NOTE?.inApp).toBe(false);

    requests[0]!.answer.resolve(requests[0]!.prefs);
    await vi.waitFor(() => expect(requests).toHaveLength(2));
    // The earlier answer does not undo the flips made while it was on its way.
    expect(cached()?.PATCH_NOTE?.inApp).toBe(false);
    expect(requests[1]!.prefs.TICKET_REPLY).toEqual({ inApp: true, native: false, sound: false });
    expect(requests[1]!.prefs.PATCH_NOTE).toEqual({ inApp: false, native: true, sound: true });
    const saved = { ...requests[1]!.prefs, FRIEND_ONLINE: { inApp: false, native: false, sound: false } };
    requests[1]!.answer.resolve(saved);
    await first;
    expect(cached()).toEqual(saved);
    expect(requests).toHaveLength(2);
  });

  it('puts back the last confirmed map and says so when a save fails', async () => {
    const initial = { ANNOUNCEMENT: { inApp: true, native: false, sound: true } };
    const { saver, requests, onFailure, cached } = setup(initial);
    const change = saver.change('ANNOUNCEMENT', 'inApp', false);
    void saver.change('ANNOUNCEMENT', 'sound', false);
    requests[0]!.answer.reject(new Error('500'));
    await change;
    expect(cached()).toEqual(initial);
    expect(onFailure).toHaveBeenCalledOnce();
    expect(requests).toHaveLength(1);
  });
});
