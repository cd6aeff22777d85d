import { act, configure, screen, waitFor, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { http, HttpResponse } from 'msw';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { apiBaseUrl } from '../config/buildSettings';
import { renderApp, userWith } from '../test/renderApp';
import { server } from '../test/server';
import { toastStore } from '../shell/toasts/toastStore';
import type { CustomsApplication, SlotRule } from './customsApi';
import { weekStartOf } from './InterviewsPage';

configure({ asyncUtilTimeout: 10_000 });
// Whole-page renders on a busy machine: the first one compiles the frame.
vi.setConfig({ testTimeout: 15_000 });

const user = { id: 'u2', username: 'lina', displayName: 'Lina Moreau', avatarUrl: null, discordId: '42' };

function application(fields: Partial<CustomsApplication>): CustomsApplication {
  return {
    id: 'app-1',
    serverId: 's1',
    serverName: 'Origin',
    status: 'QUESTIONNAIRE_SUBMITTED',
    attempt: 1,
    submittedAt: '2026-03-01T10:00:00Z',
    decidedAt: null,
    interviewAt: null,
    user,
    questions: [{ id: 'q1', order: 1, type: 'LONG_TEXT', label: 'Histoire', helpText: null, required: true, minLength: null, maxLength: null, options: [] }],
    answers: {},
    decisions: [],
    booking: null,
    gameAccountName: null,
    history: [],
    ...fields,
  };
}

interface Sent {
  path: string;
  body: unknown;
}

function serveDesk(detail: CustomsApplication, rules: SlotRule[] = []) {
  const sent: Sent[] = [];
  const record = async ({ request }: { request: Request }) => {
    sent.push({ path: new URL(request.url).pathname, body: await request.json() });
    return new HttpResponse(null, { status: 204 });
  };
  server.use(
    http.get(`${apiBaseUrl}/servers`, () => HttpResponse.json([])),
    http.get(`${apiBaseUrl}/customs/servers`, () => HttpResponse.json([{ id: 's1', name: 'Origin' }])),
    http.get(`${apiBaseUrl}/customs/applications`, () => HttpResponse.json({ items: [detail], total: 1, page: 1, pageSize: 100 })),
    http.get(`${apiBaseUrl}/customs/applications/:id`, () => HttpResponse.json(detail)),
    http.post(`${apiBaseUrl}/customs/applications/:id/decision`, record),
    http.get(`${apiBaseUrl}/customs/interviews`, () => HttpResponse.json([])),
    http.get(`${apiBaseUrl}/customs/slot-rules`, () => HttpResponse.json(rules)),
    http.post(`${apiBaseUrl}/customs/slot-rules`, record),
  );
  return sent;
}

const officer = userWith('whitelist:review');

afterEach(() => vi.useRealTimers());

describe('applications desk', () => {
  it('sends a decision with empty reasons as null and goes back to the list', async () => {
    const sent = serveDesk(application({}));
    const { router } = renderApp({ entries: ['/customs/applications/app-1'], me: officer });
    expect(await screen.findByText('Pas de réponse')).toBeInTheDocument();
    expect(screen.queryByRole('combobox', { name: 'Tous les serveurs' })).toBeNull();
    await userEvent.type(screen.getByRole('textbox', { name: 'Note interne (staff uniquement)' }), '   ');
    await userEvent.click(screen.getByRole('button', { name: 'Accepter' }));
    await waitFor(() => expect(router.state.location.pathname).toBe('/customs/applications'));
    expect(sent).toEqual([{ path: '/customs/applications/app-1/decision', body: { stage: 'QUESTIONNAIRE', result: 'APPROVED', publicReason: null, internalNote: null } }]);
  });

  it.each([
    ['INTERVIEW_TO_SCHEDULE', 'En attente du joueur (réservation d\u2019un créneau).'.replace('\u2019', "'")],
    ['ACCEPTED', 'Candidature clôturée.'],
  ] as const)('shows a note instead of the panel for %s', async (status, note) => {
    serveDesk(application({ status }));
    renderApp({ entries: ['/customs/applications/app-1'], me: officer });
    expect(await screen.findByText(note)).toBeInTheDocument();
    expect(screen.queryByRole('button', { name: 'Refuser' })).toBeNull();
  });

  it('offers the no-show only on the interview, with the booking band', async () => {
    const booking = { id: 'b', slotId: 'x', startsAt: '2026-03-10T19:00:00Z', endsAt: '2026-03-10T19:20:00Z', location: 'Salon Douane', status: 'BOOKED' as const, hostName: 'Hugo', canChange: true, changeDeadline: '2026-03-09T19:00:00Z' };
    serveDesk(application({ status: 'INTERVIEW_SCHEDULED', booking }));
    renderApp({ entries: ['/customs/applications/app-1'], me: officer });
    expect(await screen.findByText('Résultat de l\u2019entretien'.replace('\u2019', "'"))).toBeInTheDocument();
    expect(screen.getByText('Mardi 10 mars · 20:00 · Salon Douane · Hugo')).toBeInTheDocument();
    expect(screen.getByRole('button', { name: 'Absent' })).toBeInTheDocument();
  });
});

describe('staff addresses', () => {
  it.each([
    ['/customs/applications', userWith()],
    ['/customs/interviews', userWith()],
    ['/customs/tickets', officer],
  ])('tell someone without the permission that %s is for staff', async (path, me) => {
    serveDesk(application({}));
    renderApp({ entries: [path], me });
    expect(await screen.findByText("Cette page est réservée aux membres de l'équipe qui en ont la charge.")).toBeInTheDocument();
    expect(screen.queryByText('Aucune candidature à traiter.')).toBeNull();
  });
});

describe('interview result', () => {
  it('is offered only from the interview start, then appears by itself', async () => {
    vi.useFakeTimers({ toFake: ['Date', 'setTimeout', 'clearTimeout'], shouldAdvanceTime: true });
    const startsAt = new Date(Date.now() + 3600_000).toISOString();
    const booking = { id: 'b', slotId: 'x', startsAt, endsAt: startsAt, location: null, status: 'BOOKED' as const, hostName: null, canChange: false, changeDeadline: startsAt };
    serveDesk(application({ status: 'INTERVIEW_SCHEDULED', booking }));
    renderApp({ entries: ['/customs/applications/app-1'], me: officer });
    expect(await screen.findByText(/^Résultat à saisir dès le début de l'entretien : /)).toBeInTheDocument();
    for (const name of ['Absent', 'Refuser', 'Accepter']) expect(screen.queryByRole('button', { name })).toBeNull();
    act(() => vi.advanceTimersByTime(3600_000));
    expect(await screen.findByRole('button', { name: 'Absent' })).toBeInTheDocument();
  });
});

describe('interviews page', () => {
  it('labels the week by its Monday and reads weekly rules by day name', async () => {
    vi.useFakeTimers({ toFake: ['Date'] });
    vi.setSystemTime(new Date(2026, 2, 4, 15, 0));
    const rule: SlotRule = { id: 'r1', serverId: 's1', serverName: 'Origin', hostId: 'u1', hostName: 'Zoé', weekday: 6, startTime: '20:00', endTime: '22:00', capacity: null, date: null, validFrom: null, validUntil: null };
    const sent = serveDesk(application({}), [rule]);
    renderApp({ entries: ['/customs/interviews'], me: officer });
    expect(await screen.findByText('Semaine du 02/03')).toBeInTheDocument();
    expect(weekStartOf(Date.now())).toEqual(new Date(2026, 2, 2));
    expect(await screen.findByText('Chaque dimanche')).toBeInTheDocument();
    await userEvent.click(screen.getByRole('button', { name: 'Semaine suivante' }));
    expect(screen.getByText('Semaine du 09/03')).toBeInTheDocument();
    await userEvent.click(screen.getByRole('button', { name: "Aujourd'hui" }));
    expect(screen.getByText('Semaine du 02/03')).toBeInTheDocument();

    // A single customs server: no server choice, and the form uses it.
    const section = screen.getByText('Mes disponibilités').closest('section') as HTMLElement;
    expect(within(section).queryByRole('combobox', { name: 'Serveur' })).toBeNull();
    await userEvent.click(within(section).getByRole('radio', { name: 'Chaque semaine' }));
    await userEvent.click(within(section).getByRole('button', { name: 'Ajouter' }));
    await waitFor(() => expect(sent).toEqual([{ path: '/customs/slot-rules', body: { serverId: 's1', startTime: '20:00', endTime: '22:00', weekday: 0 } }]));
  });

  it.each([
    ['removes a rule with one request however quickly it is pressed twice', 204, null],
    ['says why a rule could not be removed', 403, "Tu n'as pas accès à cette règle."],
  ] as const)('%s', async (_case, status, toast) => {
    const rule: SlotRule = { id: 'r1', serverId: 's1', serverName: 'Origin', hostId: 'u1', hostName: 'Zoé', weekday: 6, startTime: '20:00', endTime: '22:00', capacity: null, date: null, validFrom: null, validUntil: null };
    serveDesk(application({}), [rule]);
    let deletes = 0;
    server.use(
      http.delete(`${apiBaseUrl}/customs/slot-rules/:id`, async () => {
        deletes += 1;
        await new Promise((resolve) => setTimeout(resolve, 400));
        return status === 204 ? new HttpResponse(null, { status }) : HttpResponse.json({ error: 'forbidden', message: toast }, { status });
      }),
    );
    renderApp({ entries: ['/customs/interviews'], me: officer });
    const remove = await screen.findByRole('button', { name: 'Supprimer' });
    await userEvent.dblClick(remove);
    expect(remove).toBeDisabled();
    await waitFor(() => expect(remove).toBeEnabled());
    expect(deletes).toBe(1);
    if (toast) expect(toastStore.getState().toasts.map((shown) => shown.title)).toContain(toast);
  });
});
