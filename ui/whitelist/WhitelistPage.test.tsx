import { configure, fireEvent, screen, waitFor, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { http, HttpResponse } from 'msw';
import { describe, expect, it } from 'vitest';
import { apiBaseUrl } from '../config/buildSettings';
import { toastStore } from '../shell/toasts/toastStore';
import { renderApp, serverFixture } from '../test/renderApp';
import { server } from '../test/server';
import type { InterviewSlot, WhitelistApplication, WhitelistOverview, WhitelistQuestion } from './records';

const question = (id: string, fields: Partial<WhitelistQuestion>): WhitelistQuestion => ({
  id,
  order: Number(id.slice(1)),
  type: 'SHORT_TEXT',
  label: `Question ${id}`,
  helpText: null,
  required: true,
  minLength: null,
  maxLength: null,
  options: [],
  ...fields,
});

const questions = [
  question('q1', { label: 'Nom du personnage', maxLength: 40 }),
  question('q2', { type: 'LONG_TEXT', label: 'Histoire', minLength: 10, maxLength: 200 }),
  question('q3', { type: 'MULTIPLE_CHOICE', label: 'Métiers', options: ['Police', 'Médecine'] }),
];

function application(fields: Partial<WhitelistApplication>): WhitelistApplication {
  return {
    id: 'a1',
    attempt: 1,
    status: 'NOT_STARTED',
    submittedAt: null,
    decidedAt: null,
    retryAvailableAt: null,
    answers: {},
    decisions: [],
    booking: null,
    changesLeft: 2,
    ...fields,
  };
}

function overview(fields: Partial<WhitelistOverview> = {}): WhitelistOverview {
  return {
    server: { id: 's1', slug: 'nova', name: 'Nova' },
    isOpen: true,
    questions,
    application: null,
    canStartNewAttempt: false,
    config: { slotDurationMin: 20, minBookingNoticeHours: 12, rescheduleLimitHours: 24, maxReschedules: 2, retryDelayDays: 7, interviewLocation: null },
    ...fields,
  };
}

interface Sent {
  method: string;
  path: string;
  body: unknown;
}

/** Serves the page's reads and records every write; `answer` decides what a write gives back. */
function serveWhitelist(initial: WhitelistOverview, answer: (sent: Sent) => Response | WhitelistOverview | Promise<Response | WhitelistOverview> = () => initial, slots: InterviewSlot[] = []) {
  const sent: Sent[] = [];
  const write = async ({ request, params }: { request: Request; params: Record<string, unknown> }) => {
    const text = await request.text();
    const call = { method: request.method, path: `/${String(params.action)}`, body: text ? JSON.parse(text) : undefined };
    sent.push(call);
    const result = await answer(call);
    return result instanceof Response ? result : HttpResponse.json(result);
  };
  server.use(
    http.get(`${apiBaseUrl}/servers`, () => HttpResponse.json([])),
    http.get(`${apiBaseUrl}/servers/:slug`, () =>
      HttpResponse.json({ ...serverFixture('s1', 'nova', 'Nova'), accessType: 'WHITELIST', description: null, rulebooks: [], latestPatchNotes: [] }),
    ),
    http.get(`${apiBaseUrl}/whitelist/s1`, () => HttpResponse.json(initial)),
    http.get(`${apiBaseUrl}/whitelist/s1/slots`, () => HttpResponse.json(slots)),
    http.put(`${apiBaseUrl}/whitelist/s1/:action`, write),
    http.post(`${apiBaseUrl}/whitelist/s1/:action`, write),
    http.delete(`${apiBaseUrl}/whitelist/s1/:action`, write),
  );
  return sent;
}

// The page reads the server, then its overview: two round trips before anything shows.
configure({ asyncUtilTimeout: 10_000 });

const open = () => renderApp({ entries: ['/servers/nova/whitelist'] });
const toastTitles = () => toastStore.getState().toasts.map((toast) => toast.title);
const failure = (status: number, error: string, message: string, details?: unknown) => HttpResponse.json({ error, message, details }, { status });

describe('whitelist questionnaire', () => {
  it('reveals the form on start without any call', async () => {
    const sent = serveWhitelist(overview());
    open();
    await userEvent.click(await screen.findByRole('button', { name: 'Commencer ma candidature' }));
    expect(screen.getByRole('textbox', { name: 'Nom du personnage' })).toBeInTheDocument();
    expect(document.getElementById('q-q2')).not.toBeNull();
    await new Promise((resolve) => setTimeout(resolve, 1000));
    expect(sent).toEqual([]);
  });

  it('saves the whole map once after the last of several edits', async () => {
    const sent = serveWhitelist(overview({ application: application({ answers: { q1: 'Marius' } }) }));
    open();
    const name = await screen.findByRole('textbox', { name: 'Nom du personnage' });
    expect(screen.queryByRole('status')).toBeNull();
    await userEvent.type(name, ' D');
    await userEvent.click(screen.getByRole('checkbox', { name: 'Police' }));
    await waitFor(() => expect(screen.getByRole('status')).toHaveTextContent('Brouillon enregistré'), { timeout: 2000 });
    expect(sent).toEqual([{ method: 'PUT', path: '/draft', body: { answers: { q1: 'Marius D', q3: ['Police'] } } }]);
  });

  it('keeps the form of a new application through its first save, with what was typed meanwhile', async () => {
    let release = () => undefined as void;
    const held = new Promise<void>((resolve) => (release = resolve));
    const sent = serveWhitelist(overview(), async (call) => {
      const { answers } = call.body as { answers: Record<string, string> };
      // The first save creates the application; hold its answer while the player types on.
      if (sent.length === 1) await held;
      return overview({ application: application({ answers }) });
    });
    open();
    await userEvent.click(await screen.findByRole('button', { name: 'Commencer ma candidature' }));
    const name = screen.getByRole('textbox', { name: 'Nom du personnage' });
    await userEvent.type(name, 'Marius');
    await waitFor(() => expect(sent).toHaveLength(1), { timeout: 2000 });
    await userEvent.type(name, ' Delcourt');
    release();
    await waitFor(() => expect(sent).toHaveLength(2), { timeout: 3000 });
    await waitFor(() => expect(screen.getByRole('status')).toHaveTextContent('Brouillon enregistré'));
    expect(screen.getByRole('textbox', { name: 'Nom du personnage' })).toHaveValue('Marius Delcourt');
    expect(sent.map((call) => call.body)).toEqual([{ answers: { q1: 'Marius' } }, { answers: { q1: 'Marius Delcourt' } }]);
  });

  it('keeps what was typed when a save fails and tries again on the next edit', async () => {
    let refuse = true;
    const sent = serveWhitelist(overview({ application: application({}) }), () =>
      refuse ? failure(500, 'internal_error', 'Erreur interne') : overview({ application: application({}) }),
    );
    open();
    const story = await screen.findByRole('textbox', { name: 'Histoire' });
    await userEvent.type(story, 'Il arrive');
    await waitFor(() => expect(screen.getByRole('status')).toHaveTextContent('Enregistrement impossible'), { timeout: 2000 });
    expect(story).toHaveValue('Il arrive');
    refuse = false;
    await userEvent.type(story, ' en ville');
    await waitFor(() => expect(screen.getByRole('status')).toHaveTextContent('Brouillon enregistré'), { timeout: 2000 });
    expect(sent.at(-1)?.body).toEqual({ answers: { q2: 'Il arrive en ville' } });
  });

  it('puts the service refusal of a draft on its field, and removes it once the field is edited', async () => {
    serveWhitelist(overview({ application: application({}) }), () => failure(400, 'invalid_answers', 'Réponses invalides', { q1: { code: 'too_long', limit: 40 } }));
    open();
    const name = await screen.findByRole('textbox', { name: 'Nom du personnage' });
    await userEvent.type(name, 'x');
    expect(await screen.findByText('40 caractères maximum', {}, { timeout: 2000 })).toBeInTheDocument();
    await userEvent.type(name, 'y');
    expect(screen.queryByText('40 caractères maximum')).toBeNull();
  });

  it('refuses to submit faulty answers and says where, without calling the service', async () => {
    const sent = serveWhitelist(overview({ application: application({ answers: { q1: 'Marius', q2: 'court', q3: [] } }) }));
    open();
    await userEvent.click(await screen.findByRole('button', { name: 'Envoyer ma candidature' }));
    expect(screen.getByText('Au moins 10 caractères')).toBeInTheDocument();
    expect(screen.getByText('Réponse obligatoire')).toBeInTheDocument();
    expect(toastTitles()).toContain("Corrige les réponses signalées avant d'envoyer.");
    expect(screen.queryByRole('dialog')).toBeNull();
    expect(sent).toEqual([]);
  });

  it('saves the answers before submitting them, then shows the review', async () => {
    const answers = { q1: 'Marius', q2: 'Une longue histoire', q3: ['Police'] };
    const submitted = overview({ application: application({ status: 'QUESTIONNAIRE_SUBMITTED', answers, submittedAt: '2026-03-02T10:00:00Z' }) });
    const sent = serveWhitelist(overview({ application: application({ answers }) }), (call) => (call.path === '/submit' ? submitted : overview({ application: application({ answers }) })));
    open();
    await userEvent.click(await screen.findByRole('button', { name: 'Envoyer ma candidature' }));
    const dialog = await screen.findByRole('dialog');
    expect(within(dialog).getByText('Une fois envoyée, ta candidature ne pourra plus être modifiée.')).toBeInTheDocument();
    await userEvent.click(within(dialog).getByRole('button', { name: 'Envoyer ma candidature' }));
    expect(await screen.findByText("Candidature en cours d'examen")).toBeInTheDocument();
    expect(sent.map((call) => `${call.method} ${call.path}`)).toEqual(['PUT /draft', 'POST /submit']);
    expect(toastTitles()).toContain('Candidature envoyée');
  });
});

const slot = (id: string, startsAt: string, hostName: string | null = null): InterviewSlot => ({ id, startsAt, endsAt: startsAt, remaining: 2, hostName });
const booking = { id: 'b1', slotId: 'x2', startsAt: '2026-03-10T19:20:00Z', endsAt: '2026-03-10T19:40:00Z', location: 'Salon Douane', status: 'BOOKED' as const, hostName: 'Hugo' };

describe('whitelist interview and outcome', () => {
  it('moves an interview to a slot other than the booked one, days grouped in Paris time', async () => {
    // 23:30 UTC on the 10th is already the 11th in Paris; x4 is another slot at the booked time.
    const slots = [slot('x1', '2026-03-10T19:00:00Z', 'Hugo'), slot('x2', '2026-03-10T19:20:00Z'), slot('x4', '2026-03-10T19:20:00Z', 'Zoé'), slot('x3', '2026-03-10T23:30:00Z')];
    const scheduled = overview({ application: application({ status: 'INTERVIEW_SCHEDULED', booking: { ...booking, canChange: true, changeDeadline: '2026-03-09T19:20:00Z' } }) });
    const sent = serveWhitelist(scheduled, () => scheduled, slots);
    open();
    await userEvent.click(await screen.findByRole('button', { name: 'Déplacer' }));
    const tabs = await within(screen.getByRole('main')).findAllByRole('tab');
    expect(tabs.map((tab) => tab.textContent)).toEqual(['mar. 10 mars1 créneau', 'mer. 11 mars1 créneau']);
    expect(screen.getByRole('button', { name: /avec Hugo/ })).toBeInTheDocument();
    expect(screen.queryByRole('button', { name: /avec Zoé/ })).toBeNull();
    expect(screen.getByTitle('avec Hugo')).toHaveTextContent('avec Hugo');
    expect(screen.getByText('Ton créneau actuel').closest('[aria-current]')).toHaveTextContent('20:20');
    const confirm = screen.getByRole('button', { name: 'Déplacer vers ce créneau' });
    expect(confirm).toBeDisabled();
    await userEvent.click(screen.getByRole('button', { name: /avec Hugo/ }));
    await userEvent.click(confirm);
    await waitFor(() => expect(sent).toEqual([{ method: 'PUT', path: '/booking', body: { slotId: 'x1' } }]));
    expect(toastTitles()).toContain('Entretien déplacé');
  });

  it('shows a booking past its deadline as locked, without buttons', async () => {
    serveWhitelist(overview({ application: application({ status: 'INTERVIEW_SCHEDULED', booking: { ...booking, canChange: false, changeDeadline: '2026-03-09T19:20:00Z' } }) }));
    open();
    expect(await screen.findByText('Le délai pour déplacer ou annuler est dépassé.')).toBeInTheDocument();
    expect(screen.queryByRole('button', { name: 'Déplacer' })).toBeNull();
    expect(screen.queryByRole('button', { name: "Annuler l'entretien" })).toBeNull();
  });

  it.each([
    ['a retry date', { retryAvailableAt: '2026-03-09T10:00:00Z' }, false, 'Tu pourras retenter ta chance à partir du 09/03.', false],
    ['a retry open now', { retryAvailableAt: '2026-03-01T10:00:00Z' }, true, 'Tu peux déposer une nouvelle candidature.', true],
    ['no retry', {}, false, null, false],
  ])('tells a refused player about %s', async (_case, fields, canStart, line, button) => {
    const decisions = [
      { stage: 'QUESTIONNAIRE' as const, result: 'APPROVED' as const, publicReason: 'Bien', createdAt: '2026-02-01T10:00:00Z' },
      { stage: 'INTERVIEW' as const, result: 'REJECTED' as const, publicReason: 'Trop flou', createdAt: '2026-02-02T10:00:00Z' },
    ];
    serveWhitelist(overview({ canStartNewAttempt: canStart, application: application({ status: 'REJECTED', decisions, ...fields }) }));
    open();
    expect(await screen.findByText('Candidature refusée')).toBeInTheDocument();
    expect(screen.getByText('Trop flou')).toBeInTheDocument();
    expect(screen.queryByText('Bien')).toBeNull();
    if (line) expect(screen.getByText(line)).toBeInTheDocument();
    else expect(screen.queryByText(/retenter|nouvelle candidature/)).toBeNull();
    expect(screen.queryByRole('button', { name: 'Nouvelle candidature' }) !== null).toBe(button);
  });

  it('still shows the form of a started application when applications close', async () => {
    serveWhitelist(overview({ isOpen: false, application: application({}) }));
    open();
    expect(await screen.findByRole('textbox', { name: 'Nom du personnage' })).toBeInTheDocument();
    expect(screen.queryByText("Les candidatures sont fermées pour l'instant.")).toBeNull();
  });

  it('keeps the cached overview and says why when a booking fails', async () => {
    const toSchedule = overview({ application: application({ status: 'INTERVIEW_TO_SCHEDULE' }) });
    serveWhitelist(toSchedule, () => failure(409, 'slot_unavailable', "Ce créneau n'est plus disponible."), [slot('x1', '2026-03-10T19:00:00Z')]);
    open();
    fireEvent.click(await screen.findByRole('button', { name: /20:00/ }));
    await userEvent.click(screen.getByRole('button', { name: 'Réserver ce créneau' }));
    await waitFor(() => expect(toastTitles()).toContain("Ce créneau n'est plus disponible."));
    expect(screen.getByText('Planifie ton entretien oral')).toBeInTheDocument();
  });
});
