import { endpoints, realtimeEventNames, realtimePayloads, type Endpoint, type EndpointName, type TSchema } from '@kestrova/contracts';
import { FormatRegistry } from '@sinclair/typebox';
import { Value } from '@sinclair/typebox/value';
import type { InjectOptions } from 'fastify';
import assert from 'node:assert/strict';
import { describe, it } from 'node:test';
import { USER_IDS } from '../src/seed/users.ts';
import { sampleAnswers } from '../src/seed/whitelist.ts';
import { authHeader, control, pickAccount, pkcePair, newService, signIn, type Grant } from './helpers.ts';
import { PNG, multipart } from './ticketFixtures.ts';

const ISO_INSTANT = /^\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}(\.\d+)?(Z|[+-]\d{2}:\d{2})$/;
FormatRegistry.Set('date-time', (text) => ISO_INSTANT.test(text) && !Number.isNaN(Date.parse(text)));

/** Where a value departs from the contract's schema; a field the contract does not name counts. */
function departures(schema: TSchema, value: unknown): string[] {
  return [...Value.Errors(schema, value)].map((error) => `${error.path || '/'}: ${error.message}`);
}

type Service = ReturnType<typeof newService>;

interface Call {
  endpoint: EndpointName;
  /** The request, built against the running service and a signed-in player. */
  request: (service: Service, player: Grant) => InjectOptions | Promise<InjectOptions>;
}

const asPlayer = (method: InjectOptions['method'], url: string, payload?: object) => (_service: Service, player: Grant): InjectOptions => ({
  method,
  url,
  headers: authHeader(player.accessToken),
  ...(payload === undefined ? {} : { payload }),
});

/** A call made by the admin, who handles every ticket and reviews every whitelisted server. */
const asStaff = (method: InjectOptions['method'], url: string, payload?: object) => async (service: Service): Promise<InjectOptions> =>
  asPlayer(method, url, payload)(service, await signIn(service, USER_IDS.admin));

/**
 * An offered slot far enough ahead that its booking can still be moved or cancelled
 * (the change deadline is a day before the interview), whatever the time of day.
 */
async function firstSlot(service: Service, player: Grant, serverId: string): Promise<string> {
  const slots = await service.app.inject({ url: `/whitelist/${serverId}/slots`, headers: authHeader(player.accessToken) });
  const changeable = (slots.json() as { id: string; startsAt: string }[]).filter((slot) => Date.parse(slot.startsAt) > Date.now() + 26 * 3_600_000);
  return changeable[1]!.id;
}

/** The player's current application on a server, as the desk lists it. */
async function applicationId(service: Service, serverId: string): Promise<string> {
  const list = (await service.app.inject(await asStaff('GET', `/customs/applications?scope=all&serverId=${serverId}`)(service))).json();
  return list.items.filter((item: { user: { id: string } }) => item.user.id === USER_IDS.player).at(-1).id;
}

/** One call of each route the service serves, chosen so the answers show every variant the seed holds. */
const calls: Call[] = [
  { endpoint: 'launcherAppearance', request: () => ({ url: '/launcher/appearance' }) },
  {
    endpoint: 'token',
    request: async (service) => {
      const pending = pkcePair();
      const callback = await pickAccount(service, pending, USER_IDS.player);
      return { method: 'POST', url: '/auth/token', payload: { code: callback.get('code'), codeVerifier: pending.verifier } };
    },
  },
  {
    endpoint: 'refresh',
    request: async (service) => ({ method: 'POST', url: '/auth/refresh', payload: { refreshToken: (await signIn(service, USER_IDS.player)).refreshToken } }),
  },
  { endpoint: 'me', request: asPlayer('GET', '/me') },
  // Every player state appears in the player's list.
  { endpoint: 'servers', request: asPlayer('GET', '/servers') },
  { endpoint: 'server', request: asPlayer('GET', '/servers/horizon') },
  { endpoint: 'launch', request: asPlayer('POST', '/servers/srv-origin/launch') },
  { endpoint: 'serverAssets', request: asPlayer('GET', '/servers/srv-origin/assets') },
  { endpoint: 'serverAssets', request: asPlayer('GET', '/servers/srv-atlas/assets') },
  { endpoint: 'manifest', request: asPlayer('GET', '/servers/srv-origin/assets/origin-core/manifest') },
  { endpoint: 'rulebooks', request: asPlayer('GET', '/rules') },
  { endpoint: 'rulebook', request: asPlayer('GET', '/rules/rb-horizon') },
  { endpoint: 'acceptRulebook', request: asPlayer('POST', '/rules/rb-horizon/accept', { versionId: 'rbv-horizon-2' }) },
  { endpoint: 'notifications', request: asPlayer('GET', '/notifications?limit=2') },
  { endpoint: 'notifications', request: asPlayer('GET', '/notifications?filter=unread') },
  {
    endpoint: 'readNotification',
    request: async (service, player) => {
      const list = await service.app.inject({ url: '/notifications?filter=unread&limit=1', headers: authHeader(player.accessToken) });
      return asPlayer('POST', `/notifications/${list.json().items[0].id}/read`)(service, player);
    },
  },
  { endpoint: 'readAllNotifications', request: asPlayer('POST', '/notifications/read-all') },
  // Launcher and server notes, with and without cover, version and summary.
  { endpoint: 'patchNotes', request: asPlayer('GET', '/patch-notes') },
  { endpoint: 'patchNotes', request: asPlayer('GET', '/patch-notes?pageSize=2&scope=launcher&unread=true') },
  { endpoint: 'patchNote', request: asPlayer('GET', '/patch-notes/origin-2-4') },
  { endpoint: 'patchNote', request: asPlayer('GET', '/patch-notes/solstice-survie') },
  { endpoint: 'readPatchNote', request: asPlayer('POST', '/patch-notes/pn-001/read') },
  { endpoint: 'server', request: asPlayer('GET', '/servers/origin') },
  { endpoint: 'notificationPrefs', request: asPlayer('GET', '/me/notification-preferences') },
  {
    endpoint: 'saveNotificationPrefs',
    request: asPlayer('PUT', '/me/notification-preferences', { ANNOUNCEMENT: { inApp: true, native: false, sound: false } }),
  },
  { endpoint: 'ticketCategories', request: asPlayer('GET', '/tickets/categories') },
  { endpoint: 'tickets', request: asPlayer('GET', '/tickets') },
  { endpoint: 'ticket', request: asPlayer('GET', '/tickets/tkt-1042') },
  {
    endpoint: 'uploadAttachment',
    request: (_service, player) => {
      const form = multipart([{ field: 'file', fileName: 'capture.png', type: 'image/png', bytes: PNG }]);
      return { method: 'POST', url: '/tickets/uploads', payload: form.payload, headers: { ...authHeader(player.accessToken), ...form.headers } };
    },
  },
  {
    endpoint: 'openTicket',
    request: asPlayer('POST', '/tickets', { categoryId: 'tcat-whitelist', serverId: 'srv-origin', subject: 'Entretien manqué', body: 'Je me suis déconnecté.', attachmentKeys: [] }),
  },
  { endpoint: 'replyToTicket', request: asPlayer('POST', '/tickets/tkt-1038/messages', { body: 'Des nouvelles ?', attachmentKeys: [] }) },
  { endpoint: 'closeTicket', request: asPlayer('POST', '/tickets/tkt-1038/close') },
  { endpoint: 'staffTickets', request: asStaff('GET', '/staff/tickets?pageSize=50&status=active') },
  { endpoint: 'staffTicketSummary', request: asStaff('GET', '/staff/tickets/summary') },
  { endpoint: 'ticketAssignees', request: asStaff('GET', '/staff/tickets/tkt-1042/assignees') },
  { endpoint: 'updateTicket', request: asStaff('PATCH', '/staff/tickets/tkt-1042', { status: 'IN_PROGRESS' }) },
  { endpoint: 'shop', request: asPlayer('GET', '/shop') },
  { endpoint: 'featuredPack', request: asPlayer('GET', '/shop/featured') },
  { endpoint: 'wallet', request: asPlayer('GET', '/me/wallet') },
  { endpoint: 'walletHistory', request: asPlayer('GET', '/me/wallet/transactions?limit=30') },
  { endpoint: 'checkout', request: asPlayer('POST', '/shop/checkout', { packId: 'pack-premium', withdrawalWaiver: true }) },
  { endpoint: 'order', request: asPlayer('GET', '/shop/orders/ord_seed-lina-1') },
  {
    endpoint: 'cancelOrder',
    request: async (service, player) => {
      const checkout = await service.app.inject(asPlayer('POST', '/shop/checkout', { packId: 'pack-elite', withdrawalWaiver: true, returnTo: 'web' })(service, player));
      return asPlayer('POST', `/shop/orders/${checkout.json().orderId}/cancel`)(service, player);
    },
  },
  { endpoint: 'whitelist', request: asPlayer('GET', '/whitelist/srv-equinoxe') },
  { endpoint: 'whitelist', request: asPlayer('GET', '/whitelist/srv-cendres') },
  { endpoint: 'interviewSlots', request: asPlayer('GET', '/whitelist/srv-meridien/slots') },
  { endpoint: 'saveDraft', request: asPlayer('PUT', '/whitelist/srv-nova/draft', { answers: sampleAnswers('srv-nova') }) },
  { endpoint: 'submitApplication', request: asPlayer('POST', '/whitelist/srv-nova/submit') },
  {
    endpoint: 'restartApplication',
    request: async (service, player) => {
      await control(service, '/whitelist', { userId: USER_IDS.player, serverId: 'srv-cendres', status: 'REJECTED', retryAvailableAt: '2026-01-01T00:00:00.000Z' }, 'PUT');
      return asPlayer('POST', '/whitelist/srv-cendres/restart')(service, player);
    },
  },
  {
    endpoint: 'bookInterview',
    request: async (service, player) => asPlayer('POST', '/whitelist/srv-meridien/booking', { slotId: (await firstSlot(service, player, 'srv-meridien')) })(service, player),
  },
  {
    endpoint: 'moveInterview',
    request: async (service, player) => asPlayer('PUT', '/whitelist/srv-meridien/booking', { slotId: (await firstSlot(service, player, 'srv-meridien')) })(service, player),
  },
  { endpoint: 'cancelInterview', request: asPlayer('DELETE', '/whitelist/srv-meridien/booking') },
  {
    endpoint: 'linkGameAccount',
    request: async (service, player) => asPlayer('POST', '/me/game-account', { code: (await control(service, '/game-account/codes', { accountName: 'Marius_D' })).json().code })(service, player),
  },
  { endpoint: 'gameAccount', request: asPlayer('GET', '/me/game-account') },
  { endpoint: 'unlinkGameAccount', request: asPlayer('DELETE', '/me/game-account') },
  { endpoint: 'customsServers', request: asStaff('GET', '/customs/servers') },
  { endpoint: 'customsApplications', request: asStaff('GET', '/customs/applications?scope=all&pageSize=100') },
  { endpoint: 'customsApplication', request: async (service) => asStaff('GET', `/customs/applications/${await applicationId(service, 'srv-cendres')}`)(service) },
  {
    endpoint: 'decideApplication',
    request: async (service) =>
      asStaff('POST', `/customs/applications/${await applicationId(service, 'srv-solstice')}/decision`, { stage: 'QUESTIONNAIRE', result: 'APPROVED', publicReason: null, internalNote: ' ' })(service),
  },
  { endpoint: 'customsInterviews', request: asStaff('GET', '/customs/interviews?from=2026-03-02T00:00:00.000Z&to=2026-03-09T00:00:00.000Z') },
  { endpoint: 'slotRules', request: asStaff('GET', '/customs/slot-rules') },
  { endpoint: 'addSlotRule', request: asStaff('POST', '/customs/slot-rules', { serverId: 'srv-nova', date: '2026-03-10', startTime: '18:00', endTime: '19:00' }) },
  {
    endpoint: 'removeSlotRule',
    request: async (service) => {
      const rules = (await service.app.inject(await asStaff('GET', '/customs/slot-rules')(service))).json();
      return asStaff('DELETE', `/customs/slot-rules/${rules.at(-1).id}`)(service);
    },
  },
  { endpoint: 'logout', request: async (service) => asPlayer('POST', '/auth/logout')(service, await signIn(service, USER_IDS.player)) },
  { endpoint: 'logoutAll', request: async (service) => asPlayer('POST', '/auth/logout-all')(service, await signIn(service, USER_IDS.officer)) },
];

describe('API contract', () => {
  it('answers every served call with exactly the records the contract declares', async () => {
    const service = newService();
    await service.app.ready();
    const player = await signIn(service, USER_IDS.player);
    for (const call of calls) {
      const { answer } = endpoints[call.endpoint];
      const response = await service.app.inject(await call.request(service, player));
      const name = `${call.endpoint} ${response.statusCode} ${response.body.slice(0, 300)}`;
      if (answer === null) {
        assert.equal(response.statusCode, 204, name);
        assert.equal(response.body, '', name);
      } else {
        assert.equal(response.statusCode, 200, name);
        assert.deepEqual(departures(answer, response.json()), [], call.endpoint);
      }
    }

    // A paid order moves the order and the wallet, whose events no API call above pushes.
    const session = (await service.app.inject(asPlayer('POST', '/shop/checkout', { packId: 'pack-premium', withdrawalWaiver: true })(service, player))).json();
    await service.app.inject({ method: 'POST', url: new URL(session.url).pathname, headers: { 'content-type': 'application/x-www-form-urlencoded' }, payload: 'outcome=pay' });

    const events = service.ctx.realtime.events();
    assert.deepEqual(new Set(events.map(({ event }) => event)), new Set(realtimeEventNames), 'every event was pushed at least once');
    for (const { event, payload } of events) assert.deepEqual(departures(realtimePayloads[event], payload), [], event);

    // A route served without a call here would go unchecked.
    const called = new Set(calls.map((call) => call.endpoint));
    const served = (Object.keys(endpoints) as EndpointName[]).filter((name) =>
      service.app.hasRoute({ method: endpoints[name].method, url: endpoints[name].path }),
    );
    assert.deepEqual(served.filter((name) => !called.has(name)), []);
  });

  it('asks for the access token on exactly the calls the contract does not mark public', async () => {
    const service = newService();
    await service.app.ready();
    for (const [name, endpoint] of Object.entries(endpoints) as [string, Endpoint][]) {
      if (!service.app.hasRoute({ method: endpoint.method, url: endpoint.path })) continue;
      const response = await service.app.inject({ method: endpoint.method, url: endpoint.path.replaceAll(/:[A-Za-z]+/g, 'x') });
      const refused = response.statusCode === 401 && response.json().error === 'unauthorized';
      assert.equal(refused, !endpoint.public, `${name} ${response.statusCode} ${response.body.slice(0, 200)}`);
    }
  });

  it('counts a field the contract does not name as a departure', async () => {
    const service = newService();
    const { accessToken } = await signIn(service, USER_IDS.player);
    const me = (await service.app.inject({ url: '/me', headers: authHeader(accessToken) })).json();
    assert.deepEqual(departures(endpoints.me.answer, me), []);
    assert.notDeepEqual(departures(endpoints.me.answer, { ...me, user: { ...me.user, email: 'lina@example.org' } }), []);
    assert.notDeepEqual(departures(endpoints.servers.answer, [{ kind: 'READY' }]), []);
  });
});
