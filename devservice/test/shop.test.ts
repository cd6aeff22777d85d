import type { OrderStatus } from '@kestrova/contracts';
import type { LightMyRequestResponse } from 'fastify';
import assert from 'node:assert/strict';
import { describe, it } from 'node:test';
import { USER_IDS } from '../src/seed/users.ts';
import { nextStatus, type OrderEvent } from '../src/shop/orders.ts';
import { authHeader, control, getAuthed, newService, signIn } from './helpers.ts';

type Service = ReturnType<typeof newService>;

async function signedIn(account: string = USER_IDS.player) {
  const service = newService();
  await service.app.ready();
  const { accessToken } = await signIn(service, account);
  return { service, token: accessToken };
}

function checkout(service: Service, token: string, body: object, origin?: string): Promise<LightMyRequestResponse> {
  return service.app.inject({
    method: 'POST',
    url: '/shop/checkout',
    payload: { withdrawalWaiver: true, ...body },
    headers: { ...authHeader(token), ...(origin ? { origin } : {}) },
  });
}

/** The browser's side: the payment page's form, as a person submits it. */
function submitPayment(service: Service, url: string, outcome: string): Promise<LightMyRequestResponse> {
  return service.app.inject({
    method: 'POST',
    url: new URL(url).pathname,
    headers: { 'content-type': 'application/x-www-form-urlencoded' },
    payload: new URLSearchParams({ outcome }).toString(),
  });
}

async function balanceOf(service: Service, token: string): Promise<number> {
  return (await getAuthed(service, '/me/wallet', token)).json().balance;
}

const eventsOf = (service: Service, name: string) => service.ctx.realtime.events().filter((event) => event.event === name);

describe('order state machine', () => {
  it('moves only along the allowed transitions; repeated and late events change nothing', () => {
    const table: [OrderStatus, OrderEvent, OrderStatus | null][] = [
      ['PENDING', 'paid', 'PAID'],
      ['PENDING', 'refused', 'FAILED'],
      ['PENDING', 'abandoned', 'CANCELLED'],
      ['PENDING', 'cancelled', 'CANCELLED'],
      ['PENDING', 'expired', 'CANCELLED'],
      ['PENDING', 'refunded', null],
      ['PAID', 'paid', null],
      ['PAID', 'cancelled', null],
      ['PAID', 'expired', null],
      ['PAID', 'refunded', 'REFUNDED'],
      ['FAILED', 'paid', null],
      ['CANCELLED', 'paid', null],
      ['REFUNDED', 'refunded', null],
      ['REFUNDED', 'paid', null],
    ];
    for (const [from, event, to] of table) assert.equal(nextStatus(from, event), to, `${from} + ${event}`);
  });
});

describe('checkout and the payment page', () => {
  it('credits the pack once, pushes the order and the wallet, and sends the browser back to the launcher', async () => {
    const { service, token } = await signedIn();
    const before = await balanceOf(service, token);
    const session = (await checkout(service, token, { packId: 'pack-classique' })).json();
    assert.match(session.orderId, /^[\w-]+$/);

    const pending = (await getAuthed(service, `/shop/orders/${session.orderId}`, token)).json();
    assert.equal(pending.status, 'PENDING');
    assert.equal(pending.checkoutUrl, session.url);
    assert.equal(pending.coins, 1250);
    assert.equal(pending.totalCents, 999);

    const page = await service.app.inject({ url: new URL(session.url).pathname });
    assert.equal(page.statusCode, 200);
    assert.match(page.body, /id="pay"/);
    assert.match(page.body, /9,99/);

    for (let attempt = 0; attempt < 2; attempt += 1) {
      const answer = await submitPayment(service, session.url, 'pay');
      assert.equal(answer.statusCode, 303);
      assert.equal(answer.headers.location, `kestrova://shop/orders/${session.orderId}`);
    }
    assert.equal(await balanceOf(service, token), before + 1250);
    const paid = (await getAuthed(service, `/shop/orders/${session.orderId}`, token)).json();
    assert.equal(paid.status, 'PAID');
    assert.equal(paid.checkoutUrl, null);
    assert.notEqual(paid.paidAt, null);

    assert.deepEqual(eventsOf(service, 'order:updated').map((event) => event.payload), [paid]);
    const walletEvents = eventsOf(service, 'wallet:updated');
    assert.equal(walletEvents.length, 1);
    assert.equal((walletEvents[0].payload as { balance: number }).balance, before + 1250);

    const history = (await getAuthed(service, '/me/wallet/transactions?limit=1', token)).json();
    assert.deepEqual(
      { type: history.items[0].type, amount: history.items[0].amount, orderId: history.items[0].orderId, after: history.items[0].balanceAfter },
      { type: 'PACK_PURCHASE', amount: 1250, orderId: session.orderId, after: before + 1250 },
    );
  });

  it('settles each outcome of the page without crediting anything but a payment', async () => {
    const cases: [string, number, OrderStatus][] = [
      ['refuse', 303, 'FAILED'],
      ['abandon', 303, 'CANCELLED'],
      ['fail', 502, 'PENDING'],
      ['something-else', 400, 'PENDING'],
    ];
    const { service, token } = await signedIn();
    const before = await balanceOf(service, token);
    for (const [outcome, status, orderStatus] of cases) {
      const session = (await checkout(service, token, { packId: 'pack-decouverte' })).json();
      const answer = await submitPayment(service, session.url, outcome);
      assert.equal(answer.statusCode, status, outcome);
      assert.equal((await getAuthed(service, `/shop/orders/${session.orderId}`, token)).json().status, orderStatus, outcome);
      // A later payment on a settled order does not revive it.
      if (orderStatus !== 'PENDING') await submitPayment(service, session.url, 'pay');
      assert.equal((await getAuthed(service, `/shop/orders/${session.orderId}`, token)).json().status, orderStatus, outcome);
    }
    assert.equal(await balanceOf(service, token), before);
    assert.equal(eventsOf(service, 'wallet:updated').length, 0);
  });

  it('refuses checkouts the service cannot honour', async () => {
    const { service, token } = await signedIn();
    const cases: [object, number, string][] = [
      [{ packId: 'pack-inconnu' }, 404, 'not_found'],
      [{ packId: 'pack-elite', withdrawalWaiver: false }, 400, 'invalid_request'],
      [{ packId: 'pack-elite', returnTo: 'mobile' }, 400, 'invalid_request'],
    ];
    for (const [body, status, code] of cases) {
      const answer = await checkout(service, token, body);
      assert.equal(answer.statusCode, status, JSON.stringify(body));
      assert.equal(answer.json().error, code, JSON.stringify(body));
    }
  });

  it('sends a web checkout back to the page it came from', async () => {
    const { service, token } = await signedIn();
    const session = (await checkout(service, token, { packId: 'pack-elite', returnTo: 'web' }, 'http://localhost:4173')).json();
    const answer = await submitPayment(service, session.url, 'pay');
    assert.equal(answer.headers.location, `http://localhost:4173/#/shop/orders/${session.orderId}`);
  });
});

describe('orders', () => {
  it('never shows a player another player\u2019s order', async () => {
    const { service, token } = await signedIn();
    const { accessToken: officer } = await signIn(service, USER_IDS.officer);
    const session = (await checkout(service, officer, { packId: 'pack-elite' })).json();
    const unknown = await getAuthed(service, '/shop/orders/ord_nothing', token);
    for (const answer of [
      await getAuthed(service, `/shop/orders/${session.orderId}`, token),
      await service.app.inject({ method: 'POST', url: `/shop/orders/${session.orderId}/cancel`, headers: authHeader(token) }),
    ]) {
      assert.equal(answer.statusCode, 404);
      assert.deepEqual(answer.json(), unknown.json());
    }
    assert.equal((await getAuthed(service, `/shop/orders/${session.orderId}`, officer)).json().status, 'PENDING');
  });

  it('cancels a pending order once', async () => {
    const { service, token } = await signedIn();
    const session = (await checkout(service, token, { packId: 'pack-elite' })).json();
    const cancel = () => service.app.inject({ method: 'POST', url: `/shop/orders/${session.orderId}/cancel`, headers: authHeader(token) });
    const first = await cancel();
    assert.equal(first.json().status, 'CANCELLED');
    assert.equal(first.json().checkoutUrl, null);
    const second = await cancel();
    assert.equal(second.statusCode, 409);
    assert.equal(second.json().error, 'order_not_pending');
    assert.equal(eventsOf(service, 'order:updated').length, 1);
    // The payment page no longer takes this order.
    assert.equal((await service.app.inject({ url: new URL(session.url).pathname })).statusCode, 409);
  });

  it('abandons an order past its payment deadline, and a late payment credits nothing', async () => {
    const { service, token } = await signedIn();
    const before = await balanceOf(service, token);
    const session = (await checkout(service, token, { packId: 'pack-elite' })).json();
    await control(service, '/clock/advance', { seconds: 29 * 60 });
    // The access token has run out meanwhile.
    const later = (await signIn(service, USER_IDS.player)).accessToken;
    assert.equal((await getAuthed(service, `/shop/orders/${session.orderId}`, later)).json().status, 'PENDING');
    await control(service, '/clock/advance', { seconds: 2 * 60 });
    const answer = await submitPayment(service, session.url, 'pay');
    assert.equal(answer.statusCode, 303);
    assert.equal((await getAuthed(service, `/shop/orders/${session.orderId}`, later)).json().status, 'CANCELLED');
    assert.equal(await balanceOf(service, later), before);
    assert.deepEqual(eventsOf(service, 'order:updated').map((event) => (event.payload as { status: string }).status), ['CANCELLED']);
  });

  it('takes the coins back on a refund, even below zero', async () => {
    const { service, token } = await signedIn(USER_IDS.admin);
    const session = (await checkout(service, token, { packId: 'pack-classique' })).json();
    await submitPayment(service, session.url, 'pay');
    // Spending happens in game; the service's own adjustment stands in for it here.
    service.ctx.store.data.shop.ledgers.of(USER_IDS.admin).record({
      type: 'SPEND', amount: -1000, label: 'Berline', server: null, orderId: null, createdAt: new Date().toISOString(),
    });
    const refund = await control(service, `/shop/orders/${session.orderId}/refund`);
    assert.equal(refund.json().status, 'REFUNDED');
    assert.equal(await balanceOf(service, token), -1000);
    assert.equal((await control(service, `/shop/orders/${session.orderId}/refund`)).statusCode, 409);
    assert.equal(await balanceOf(service, token), -1000);
  });
});

describe('wallet', () => {
  it('pages the whole history newest first, each movement once, with balances that add up', async () => {
    const { service, token } = await signedIn();
    const seen: { id: string; amount: number; balanceAfter: number }[] = [];
    let cursor: string | null = null;
    let pages = 0;
    do {
      const query: string = cursor === null ? '' : `&cursor=${encodeURIComponent(cursor)}`;
      const page = (await getAuthed(service, `/me/wallet/transactions?limit=20${query}`, token)).json();
      seen.push(...page.items);
      cursor = page.nextCursor;
      pages += 1;
    } while (cursor !== null);
    assert.equal(pages, 2);
    assert.equal(new Set(seen.map((item) => item.id)).size, seen.length);
    for (let index = 0; index + 1 < seen.length; index += 1) {
      assert.equal(seen[index].balanceAfter, seen[index + 1].balanceAfter + seen[index].amount, seen[index].id);
    }
    const wallet = (await getAuthed(service, '/me/wallet', token)).json();
    assert.deepEqual(wallet, { balance: seen[0].balanceAfter });
    const bad = await getAuthed(service, '/me/wallet/transactions?cursor=bm9wZQ', token);
    assert.equal(bad.json().error, 'invalid_cursor');
  });
});
