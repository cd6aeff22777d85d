import { describe, expect, it } from 'vitest';
import { createOrderLinkInbox, readOrderLink, type DeepLinkSource } from './orderLinks';

describe('order deep links', () => {
  it('reads the order id of a link of the right form only', () => {
    const cases: [string, ReturnType<typeof readOrderLink>][] = [
      ['kestrova://shop/orders/ord_12-ab', { kind: 'order', id: 'ord_12-ab' }],
      ['kestrova://shop/orders/ord_12-ab/', { kind: 'order', id: 'ord_12-ab' }],
      ['kestrova://shop/orders/ord_12-ab?from=stripe', { kind: 'order', id: 'ord_12-ab' }],
      ['kestrova://shop/orders/', { kind: 'malformed' }],
      ['kestrova://shop/orders/ord%2F..%2Fx', { kind: 'malformed' }],
      ['kestrova://shop/orders/ord 1', { kind: 'malformed' }],
      ['kestrova://auth/callback?code=x&state=y', null],
      ['kestrova://shop/history', null],
      ['https://example.org/shop/orders/ord_1', null],
    ];
    for (const [url, expected] of cases) expect(readOrderLink(url), url).toEqual(expected);
  });

  function fakeSource(current: unknown) {
    let push: (urls: unknown) => void = () => undefined;
    const source: DeepLinkSource = {
      current: () => Promise.resolve(current),
      subscribe: (handle) => {
        push = handle;
        return Promise.resolve(() => undefined);
      },
    };
    return { source, push: (urls: unknown) => push(urls) };
  }

  it('keeps the link the launcher started with until the signed-in frame takes it, once', async () => {
    const { source, push } = fakeSource(['kestrova://shop/orders/ord_start']);
    const inbox = createOrderLinkInbox(source);
    inbox.start();
    await Promise.resolve();
    // The sign-in comes back through a deep link of its own meanwhile.
    push(['kestrova://auth/callback?code=c&state=s']);

    const first: string[] = [];
    const stop = inbox.deliverTo((link) => first.push(link.kind === 'order' ? link.id : 'malformed'));
    expect(first).toEqual(['ord_start']);
    push(['kestrova://shop/orders/ord_later']);
    push(['kestrova://shop/orders/bad id']);
    expect(first).toEqual(['ord_start', 'ord_later', 'malformed']);

    // After a sign-out and a new sign-in, nothing already delivered comes again.
    stop();
    const second: string[] = [];
    inbox.deliverTo((link) => second.push(link.kind));
    expect(second).toEqual([]);
  });

  it('starts listening only once', async () => {
    let subscriptions = 0;
    const inbox = createOrderLinkInbox({
      current: () => Promise.resolve(null),
      subscribe: () => {
        subscriptions += 1;
        return Promise.resolve(() => undefined);
      },
    });
    inbox.start();
    inbox.start();
    expect(subscriptions).toBe(1);
  });
});
