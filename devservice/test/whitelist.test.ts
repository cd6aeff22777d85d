import { validateAnswers, type QuestionRules } from '@kestrova/contracts';
import assert from 'node:assert/strict';
import { describe, it } from 'node:test';
import type { SlotRuleRecord, WhitelistData } from '../src/model.ts';
import { sampleAnswers, seedWhitelist } from '../src/seed/whitelist.ts';
import { USER_IDS } from '../src/seed/users.ts';
import { ApplicationDesk, bookableSlots, overviewOf } from '../src/whitelist/applications.ts';
import { generateSlots } from '../src/whitelist/slots.ts';
import { authHeader, control, getAuthed, newService, signIn } from './helpers.ts';

const HOUR = 3_600_000;
const iso = (ms: number) => new Date(ms).toISOString();

describe('answer validation', () => {
  const question = (type: QuestionRules['type'], extra: Partial<QuestionRules> = {}): QuestionRules => ({
    id: 'q',
    type,
    required: true,
    minLength: null,
    maxLength: null,
    options: ['a', 'b'],
    ...extra,
  });
  const cases: Array<[string, QuestionRules, unknown, 'draft' | 'submit', object | undefined]> = [
    ['empty required text at submit', question('SHORT_TEXT'), '   ', 'submit', { code: 'required' }],
    ['empty required text in a draft', question('SHORT_TEXT'), '', 'draft', undefined],
    ['empty optional text at submit', question('SHORT_TEXT', { required: false }), undefined, 'submit', undefined],
    ['empty array for a required multiple choice', question('MULTIPLE_CHOICE'), [], 'submit', { code: 'required' }],
    ['short text in a draft', question('LONG_TEXT', { minLength: 10 }), 'abcde', 'draft', undefined],
    ['short text at submit', question('LONG_TEXT', { minLength: 10 }), 'abcde', 'submit', { code: 'too_short', limit: 10 }],
    ['spaces do not count towards the minimum', question('LONG_TEXT', { minLength: 10 }), '  abcdefghi  ', 'submit', { code: 'too_short', limit: 10 }],
    ['long text in a draft', question('LONG_TEXT', { maxLength: 10 }), 'abcdefghijkl', 'draft', { code: 'too_long', limit: 10 }],
    ['long text at submit', question('LONG_TEXT', { maxLength: 10 }), 'abcdefghijkl', 'submit', { code: 'too_long', limit: 10 }],
    ['a list for a text', question('SHORT_TEXT'), ['a'], 'draft', { code: 'wrong_type' }],
    ['a list for a single choice', question('SINGLE_CHOICE'), ['a'], 'draft', { code: 'single_choice_only' }],
    ['an unknown single choice', question('SINGLE_CHOICE'), 'c', 'draft', { code: 'invalid_option' }],
    ['a known single choice', question('SINGLE_CHOICE'), 'b', 'submit', undefined],
    ['a text for a multiple choice', question('MULTIPLE_CHOICE'), 'a', 'draft', { code: 'wrong_type' }],
    ['an unknown value among multiple choices', question('MULTIPLE_CHOICE'), ['a', 'z'], 'draft', { code: 'invalid_option' }],
  ];
  for (const [name, rules, answer, mode, expected] of cases) {
    it(name, () => {
      assert.deepEqual(validateAnswers([rules], answer === undefined ? {} : { q: answer }, mode).q, expected);
    });
  }
});

describe('interview slots', () => {
  const rule = (fields: Partial<SlotRuleRecord>): SlotRuleRecord => ({
    id: 'r',
    serverId: 'srv-nova',
    hostId: null,
    hostName: null,
    weekday: 6,
    startTime: '20:00',
    endTime: '21:00',
    capacity: null,
    date: null,
    validFrom: null,
    validUntil: null,
    ...fields,
  });

  it('keep their wall-clock time in Paris across the change to summer time', () => {
    const slots = generateSlots([rule({})], Date.parse('2026-03-21T00:00:00Z'), Date.parse('2026-04-06T00:00:00Z'), 60);
    assert.deepEqual(slots.map((s) => iso(s.startsAt)), ['2026-03-22T19:00:00.000Z', '2026-03-29T18:00:00.000Z', '2026-04-05T18:00:00.000Z']);
  });

  it('skip the hour the clock jumps over and cut the rest by the interview length', () => {
    const night = rule({ date: '2026-03-29', startTime: '01:00', endTime: '04:00' });
    const slots = generateSlots([night], Date.parse('2026-03-28T00:00:00Z'), Date.parse('2026-03-30T00:00:00Z'), 60);
    assert.deepEqual(slots.map((s) => [iso(s.startsAt), iso(s.endsAt)]), [
      ['2026-03-29T00:00:00.000Z', '2026-03-29T01:00:00.000Z'],
      ['2026-03-29T01:00:00.000Z', '2026-03-29T02:00:00.000Z'],
    ]);
  });

  it('leave out the end of a window too short for one more interview', () => {
    const slots = generateSlots([rule({ date: '2026-03-10', startTime: '20:00', endTime: '20:50' })], Date.parse('2026-03-10T00:00:00Z'), Date.parse('2026-03-11T00:00:00Z'), 20);
    assert.deepEqual(slots.map((s) => iso(s.startsAt)), ['2026-03-10T19:00:00.000Z', '2026-03-10T19:20:00.000Z']);
  });
});

/** A player's application on Nova with one slot opened by a one-off rule. */
function deskFixture(slotStart: string) {
  const data: WhitelistData = seedWhitelist(Date.parse('2026-03-02T10:00:00Z'));
  const startsAt = Date.parse(slotStart);
  data.slotRules = [
    { id: 'r1', serverId: 'srv-nova', hostId: null, hostName: null, weekday: 1, startTime: '20:00', endTime: '20:40', capacity: 1, date: '2026-03-10', validFrom: null, validUntil: null },
  ];
  data.applications.push({
    id: 'app-x',
    userId: 'u',
    serverId: 'srv-nova',
    attempt: 1,
    status: 'INTERVIEW_TO_SCHEDULE',
    answers: sampleAnswers('srv-nova'),
    submittedAt: null,
    decidedAt: null,
    retryAvailableAt: null,
    decisions: [],
    bookingId: null,
    moves: 0,
  });
  let n = 0;
  const desk = (now: number) => new ApplicationDesk(data, (prefix) => `${prefix}-${++n}`, now);
  return { data, startsAt, desk, slotIds: bookableSlots(data, 'srv-nova', startsAt - 48 * HOUR).map((s) => s.id) };
}

describe('booking deadlines', () => {
  // 20:00 in Paris on 10 March is 19:00 UTC; the notice is 12 hours and changes close 24 hours before.
  const first = '2026-03-10T19:00:00.000Z';

  it('books a slot exactly at the notice and refuses it one minute later', () => {
    const { startsAt, desk, slotIds } = deskFixture(first);
    assert.throws(() => desk(startsAt - 12 * HOUR + 60_000).book('u', 'srv-nova', slotIds[0]), { code: 'slot_unavailable' });
    desk(startsAt - 12 * HOUR).book('u', 'srv-nova', slotIds[0]);
  });

  it('lets the booking change until the deadline and not at it', () => {
    const { data, startsAt, desk, slotIds } = deskFixture(first);
    desk(startsAt - 48 * HOUR).book('u', 'srv-nova', slotIds[0]);
    const deadline = startsAt - 24 * HOUR;
    const application = data.applications.find((a) => a.id === 'app-x');
    assert.equal(overviewOf(data, 'u', { id: 'srv-nova', slug: 'nova', name: 'Nova' } as never, deadline - 1).application?.booking?.canChange, true);
    assert.throws(() => desk(deadline).move('u', 'srv-nova', slotIds[1]), { code: 'booking_deadline_passed' });
    assert.throws(() => desk(deadline).cancel('u', 'srv-nova'), { code: 'booking_deadline_passed' });
    desk(deadline - 1).move('u', 'srv-nova', slotIds[1]);
    assert.equal(application?.moves, 1);
  });

  it('refuses a move to the booked slot or to another slot at the same time, without counting it', () => {
    const { data, startsAt, desk } = deskFixture(first);
    // A second rule covering the same hours gives a second slot at the booked time.
    data.slotRules.push({ ...(data.slotRules[0] as SlotRuleRecord), id: 'r2', hostId: 'h2', hostName: 'Zoé' });
    const early = startsAt - 72 * HOUR;
    const slots = bookableSlots(data, 'srv-nova', early);
    const [booked, twin] = slots.filter((slot) => slot.startsAt === startsAt);
    desk(early).book('u', 'srv-nova', booked!.id);
    for (const slot of [booked!, twin!]) assert.throws(() => desk(early).move('u', 'srv-nova', slot.id), { code: 'slot_unavailable' });
    assert.equal(data.applications.find((a) => a.id === 'app-x')?.moves, 0);
    assert.deepEqual(data.bookings.filter((b) => b.applicationId === 'app-x').map((b) => b.status), ['BOOKED']);
  });

  it('stops moves once the allowed number is used', () => {
    const { data, startsAt, desk, slotIds } = deskFixture(first);
    const early = startsAt - 72 * HOUR;
    desk(early).book('u', 'srv-nova', slotIds[0]);
    desk(early).move('u', 'srv-nova', slotIds[1]);
    desk(early).move('u', 'srv-nova', slotIds[0]);
    assert.throws(() => desk(early).move('u', 'srv-nova', slotIds[1]), { code: 'too_many_reschedules' });
    assert.deepEqual(data.bookings.filter((b) => b.applicationId === 'app-x').map((b) => b.status), ['RESCHEDULED', 'RESCHEDULED', 'BOOKED']);
  });
});

describe('whitelist round trip', () => {
  const draft = (service: ReturnType<typeof newService>, token: string, answers: object) =>
    service.app.inject({ method: 'PUT', url: '/whitelist/srv-nova/draft', payload: { answers }, headers: authHeader(token) });
  const call = (service: ReturnType<typeof newService>, token: string, method: 'POST' | 'PUT' | 'DELETE', url: string, payload?: object) =>
    service.app.inject({ method, url, payload, headers: authHeader(token) });

  it('takes a player from the questionnaire to playing, with one decision per stage', async () => {
    const service = newService();
    const player = (await signIn(service, USER_IDS.player)).accessToken;
    const admin = (await signIn(service, USER_IDS.admin)).accessToken;
    const state = async () => (await getAuthed(service, '/servers', player)).json().find((s: { id: string }) => s.id === 'srv-nova').playerState;

    const short = await draft(service, player, { 'srv-nova-q2': 'trop court', 'srv-nova-q3': ['Un peu'] });
    assert.equal(short.statusCode, 400);
    assert.deepEqual(short.json().details, { 'srv-nova-q3': { code: 'single_choice_only' } });
    assert.equal((await draft(service, player, { 'srv-nova-q2': 'trop court' })).json().application.status, 'NOT_STARTED');
    const refused = await call(service, player, 'POST', '/whitelist/srv-nova/submit');
    assert.equal(refused.json().error, 'invalid_answers');
    assert.deepEqual(refused.json().details['srv-nova-q2'], { code: 'too_short', limit: 120 });

    assert.equal((await draft(service, player, sampleAnswers('srv-nova'))).statusCode, 200);
    assert.equal((await call(service, player, 'POST', '/whitelist/srv-nova/submit')).json().application.status, 'QUESTIONNAIRE_SUBMITTED');
    // A late autosave never overwrites what was sent.
    assert.equal((await draft(service, player, { 'srv-nova-q1': 'Autre' })).json().error, 'application_locked');
    assert.deepEqual(await state(), { kind: 'WHITELIST_IN_REVIEW' });

    const id = (await getAuthed(service, '/customs/applications?scope=todo&serverId=srv-nova', admin)).json().items[0].id;
    const decision = { stage: 'QUESTIONNAIRE', result: 'APPROVED', publicReason: '  ', internalNote: ' Bonne histoire. ' };
    const [first, second] = await Promise.all([
      call(service, admin, 'POST', `/customs/applications/${id}/decision`, decision),
      call(service, admin, 'POST', `/customs/applications/${id}/decision`, { ...decision, result: 'REJECTED' }),
    ]);
    assert.deepEqual([first.statusCode, second.statusCode, second.json().error], [204, 409, 'decision_conflict']);
    const detail = (await getAuthed(service, `/customs/applications/${id}`, admin)).json();
    assert.deepEqual(detail.decisions.map((d: object) => ({ ...d, createdAt: undefined })), [
      { stage: 'QUESTIONNAIRE', result: 'APPROVED', publicReason: null, internalNote: 'Bonne histoire.', decidedBy: 'Camille Roux', createdAt: undefined },
    ]);
    assert.deepEqual(await state(), { kind: 'INTERVIEW_TO_SCHEDULE' });
    const notice = service.ctx.realtime.events().find((e) => e.userId === USER_IDS.player && e.event === 'notification:new');
    assert.equal((notice?.payload as { type: string }).type, 'WHITELIST_DECISION');

    // Far enough ahead to be moved whatever the day the suite runs.
    const later = service.ctx.clock.now() + 48 * HOUR;
    const slots = (await getAuthed(service, '/whitelist/srv-nova/slots', player)).json().filter((s: { startsAt: string }) => Date.parse(s.startsAt) > later);
    const booked = (await call(service, player, 'POST', '/whitelist/srv-nova/booking', { slotId: slots[0].id })).json();
    assert.equal(booked.application.status, 'INTERVIEW_SCHEDULED');
    assert.equal(booked.application.booking.startsAt, slots[0].startsAt);
    assert.deepEqual(await state(), { kind: 'INTERVIEW_SCHEDULED', at: slots[0].startsAt });
    const moved = (await call(service, player, 'PUT', '/whitelist/srv-nova/booking', { slotId: slots[1].id })).json();
    assert.deepEqual([moved.application.booking.slotId, moved.application.changesLeft], [slots[1].id, 1]);
    const freed = (await getAuthed(service, '/whitelist/srv-nova/slots', player)).json().map((s: { id: string }) => s.id);
    assert.ok(freed.includes(slots[0].id) && !freed.includes(slots[1].id));

    assert.equal((await call(service, player, 'POST', '/servers/srv-nova/launch')).statusCode, 403);
    await call(service, admin, 'POST', `/customs/applications/${id}/decision`, { stage: 'INTERVIEW', result: 'APPROVED', publicReason: null, internalNote: null });
    assert.deepEqual(await state(), { kind: 'READY' });
    assert.equal((await call(service, player, 'POST', '/servers/srv-nova/launch')).statusCode, 200);
  });

  it('gives the last place of a slot to one of two players', async () => {
    const service = newService();
    const tokens = [(await signIn(service, USER_IDS.player)).accessToken, (await signIn(service, USER_IDS.officer)).accessToken];
    await control(service, '/whitelist', { userId: USER_IDS.officer, serverId: 'srv-meridien', status: 'INTERVIEW_TO_SCHEDULE' }, 'PUT');
    const slotId = (await getAuthed(service, '/whitelist/srv-meridien/slots', tokens[0])).json()[0].id;
    const answers = await Promise.all(tokens.map((token) => call(service, token, 'POST', '/whitelist/srv-meridien/booking', { slotId })));
    assert.deepEqual(answers.map((a) => a.statusCode).sort(), [200, 409]);
    assert.equal(answers.find((a) => a.statusCode === 409)?.json().error, 'slot_unavailable');
  });

  it('opens a new attempt only once the retry date has come', async () => {
    const service = newService();
    const player = (await signIn(service, USER_IDS.player)).accessToken;
    const retryAt = new Date(service.ctx.clock.now() + 5 * 60_000).toISOString();
    await control(service, '/whitelist', { userId: USER_IDS.player, serverId: 'srv-cendres', status: 'REJECTED', retryAvailableAt: retryAt }, 'PUT');
    const before = (await getAuthed(service, '/whitelist/srv-cendres', player)).json();
    assert.equal(before.canStartNewAttempt, false);
    assert.equal((await call(service, player, 'POST', '/whitelist/srv-cendres/restart')).json().error, 'retry_not_available');
    await control(service, '/clock/advance', { seconds: 5 * 60 });
    const after = (await call(service, player, 'POST', '/whitelist/srv-cendres/restart')).json();
    assert.deepEqual([after.application.attempt, after.application.status, after.canStartNewAttempt], [2, 'NOT_STARTED', false]);
  });
});

describe('customs desk access', () => {
  it('shows each officer only the servers a role lets them review', async () => {
    const service = newService();
    const officer = (await signIn(service, USER_IDS.officer)).accessToken;
    const player = (await signIn(service, USER_IDS.player)).accessToken;
    assert.deepEqual((await getAuthed(service, '/customs/servers', officer)).json(), [{ id: 'srv-origin', name: 'Origin RP' }]);
    assert.equal((await getAuthed(service, '/customs/servers', player)).statusCode, 403);
    const all = (await getAuthed(service, '/customs/applications?scope=all', officer)).json();
    assert.ok(all.items.length > 0 && all.items.every((item: { serverId: string }) => item.serverId === 'srv-origin'));
    const elsewhere = service.ctx.store.data.whitelist.applications.find((a) => a.serverId === 'srv-solstice' && a.userId === USER_IDS.player);
    assert.equal((await getAuthed(service, `/customs/applications/${elsewhere?.id}`, officer)).statusCode, 403);
  });

  it("keeps an officer's own application out of his desk, while another officer decides it", async () => {
    const service = newService();
    const officer = (await signIn(service, USER_IDS.officer)).accessToken;
    const admin = (await signIn(service, USER_IDS.admin)).accessToken;
    await control(service, '/whitelist', { userId: USER_IDS.officer, serverId: 'srv-origin', status: 'QUESTIONNAIRE_SUBMITTED' }, 'PUT');
    const own = service.ctx.store.data.whitelist.applications.find((a) => a.userId === USER_IDS.officer && a.serverId === 'srv-origin');
    const decision = { stage: 'QUESTIONNAIRE', result: 'APPROVED', publicReason: null, internalNote: null };
    const decide = (token: string) =>
      service.app.inject({ method: 'POST', url: `/customs/applications/${own?.id}/decision`, payload: decision, headers: authHeader(token) });

    for (const scope of ['todo', 'all']) {
      const listed = (await getAuthed(service, `/customs/applications?scope=${scope}`, officer)).json().items.map((item: { id: string }) => item.id);
      assert.ok(listed.length > 0 && !listed.includes(own?.id), scope);
    }
    const detail = await getAuthed(service, `/customs/applications/${own?.id}`, officer);
    assert.deepEqual([detail.statusCode, detail.json().error], [403, 'forbidden']);
    assert.equal((await decide(officer)).statusCode, 403);
    assert.equal(own?.status, 'QUESTIONNAIRE_SUBMITTED');

    assert.equal((await getAuthed(service, `/customs/applications/${own?.id}`, admin)).statusCode, 200);
    assert.equal((await decide(admin)).statusCode, 204);
    assert.equal(own?.status, 'INTERVIEW_TO_SCHEDULE');
  });

  it('refuses availability rules the service cannot use', async () => {
    const service = newService();
    const officer = (await signIn(service, USER_IDS.officer)).accessToken;
    const add = (body: object) => service.app.inject({ method: 'POST', url: '/customs/slot-rules', payload: { serverId: 'srv-origin', startTime: '20:00', endTime: '22:00', ...body }, headers: authHeader(officer) });
    const cases: Array<[object, number, string | null]> = [
      [{ weekday: 6 }, 204, null],
      [{ date: '2026-03-10' }, 204, null],
      [{ weekday: 2, endTime: '19:00' }, 400, 'invalid_slot_rule'],
      [{ weekday: 2, endTime: '20:10' }, 400, 'invalid_slot_rule'],
      [{ date: '2026-02-30' }, 400, 'invalid_slot_rule'],
      [{}, 400, 'invalid_slot_rule'],
      [{ weekday: 1, date: '2026-03-10' }, 400, 'invalid_slot_rule'],
      [{ weekday: 7 }, 400, 'invalid_request'],
      [{ weekday: 1, startTime: '24:00' }, 400, 'invalid_request'],
      [{ weekday: 1, serverId: 'srv-nova' }, 403, 'forbidden'],
    ];
    for (const [body, status, error] of cases) {
      const answer = await add(body);
      assert.deepEqual([answer.statusCode, status === 204 ? null : answer.json().error], [status, error], JSON.stringify(body));
    }
    const rules = (await getAuthed(service, '/customs/slot-rules', officer)).json();
    assert.deepEqual(rules.slice(-2).map((r: { weekday: number; date: string | null }) => [r.weekday, r.date]), [[6, null], [1, '2026-03-10']]);
  });
});

describe('game account link', () => {
  it('links with a code typed loosely, once, and not after it expires', async () => {
    const service = newService();
    const player = (await signIn(service, USER_IDS.player)).accessToken;
    const link = (code: string) => service.app.inject({ method: 'POST', url: '/me/game-account', payload: { code }, headers: authHeader(player) });
    const { code } = (await control(service, '/game-account/codes', { accountName: 'Marius_D' })).json();
    assert.equal((await link('AB-12')).json().error, 'invalid_link_code');
    assert.equal((await link(` ${code.toLowerCase()} `)).statusCode, 204);
    assert.equal((await getAuthed(service, '/me/game-account', player)).json().account.accountName, 'Marius_D');
    assert.equal((await link(code)).json().error, 'invalid_link_code');

    const late = (await control(service, '/game-account/codes', { accountName: 'Autre', ttlSeconds: 60 })).json();
    await control(service, '/clock/advance', { seconds: 60 });
    assert.equal((await link(late.code)).json().message, 'Ce code est invalide ou a expiré.');
  });
  it('makes a player wait after five wrong codes, even before the right one', async () => {
    const service = newService();
    const [player, other] = [(await signIn(service, USER_IDS.player)).accessToken, (await signIn(service, USER_IDS.officer)).accessToken];
    const link = (token: string, code: string) => service.app.inject({ method: 'POST', url: '/me/game-account', payload: { code }, headers: authHeader(token) });
    const { code } = (await control(service, '/game-account/codes', { accountName: 'Marius_D' })).json();
    const wrong = code === 'AAAAAA' ? 'BBBBBB' : 'AAAAAA';
    const answers = [];
    for (let i = 0; i < 6; i += 1) answers.push((await link(player, wrong)).statusCode);
    assert.deepEqual(answers, [400, 400, 400, 400, 400, 429]);
    const blocked = await link(player, code);
    assert.deepEqual([blocked.statusCode, blocked.json().error, Number(blocked.headers['retry-after']) > 0], [429, 'rate_limited', true]);
    assert.equal((await getAuthed(service, '/me/game-account', player)).json().account, null);
    // The wait is the guesser's only: another player's code still works for him.
    assert.equal((await link(other, code)).statusCode, 204);
    await control(service, '/clock/advance', { seconds: 15 * 60 });
    const later = (await signIn(service, USER_IDS.player)).accessToken;
    assert.equal((await link(later, wrong)).statusCode, 400);
  });
});
