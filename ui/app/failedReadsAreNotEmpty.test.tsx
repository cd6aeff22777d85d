import { configure, screen, waitFor, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { http, HttpResponse, type HttpHandler, type JsonBodyType } from 'msw';
import { describe, expect, it, vi } from 'vitest';
import type { Me } from '@kestrova/contracts';
import { apiBaseUrl } from '../config/buildSettings';
import { uiStore } from '../shell/uiStore';
import { renderApp, serverFixture, userWith } from '../test/renderApp';
import { server } from '../test/server';

configure({ asyncUtilTimeout: 10_000 });
vi.setConfig({ testTimeout: 20_000 });

const api = (path: string) => `${apiBaseUrl}${path}`;
const serviceMessage = 'Erreur interne du service';
const officer = userWith('whitelist:review');

const whitelistServer = { ...serverFixture('s1', 'nova', 'Nova'), accessType: 'WHITELIST', playerState: { kind: 'INTERVIEW_TO_SCHEDULE' } };
const rulesServer = { ...serverFixture('s1', 'nova', 'Nova'), playerState: { kind: 'RULES_PENDING', rulebookId: 'rb1', rulebookTitle: 'Règlement Nova', version: 3 } };
const whitelistOverview = {
  server: { id: 's1', slug: 'nova', name: 'Nova' },
  isOpen: true,
  questions: [],
  application: {
    id: 'a1',
    attempt: 1,
    status: 'INTERVIEW_TO_SCHEDULE',
    submittedAt: '2026-03-01T10:00:00Z',
    decidedAt: '2026-03-02T10:00:00Z',
    retryAvailableAt: null,
    answers: {},
    decisions: [],
    booking: null,
    changesLeft: 2,
  },
  canStartNewAttempt: false,
  config: { slotDurationMin: 20, minBookingNoticeHours: 12, rescheduleLimitHours: 24, maxReschedules: 2, retryDelayDays: 7, interviewLocation: null },
};
const rulebook = {
  id: 'rb1',
  title: 'Règlement Nova',
  serverId: 's1',
  serverName: 'Nova',
  currentVersion: { id: 'v3', version: 3, changelog: null, publishedAt: '2026-12-01T09:00:00Z' },
  accepted: false,
  acceptedAt: null,
  content: 'Pas de freekill.',
};

interface FailedRead {
  what: string;
  entry: string;
  me?: Me;
  /** The server whose skin dresses the page. */
  activeSlug?: string;
  /** The other reads of the screen, answered. */
  reads?: HttpHandler[];
  /** The read that fails once, and what it answers afterwards. */
  path: string;
  answer: JsonBodyType;
  /** Opens the screen when the page alone does not show it. */
  open?: () => Promise<void>;
  /** What the screen shows once the read succeeds: its empty text where it has one. */
  loaded: string;
}

const openNotificationPrefs = async () => {
  await userEvent.click(await screen.findByRole('button', { name: 'Notifications' }));
  await userEvent.click(await screen.findByRole('button', { name: 'Réglages des notifications' }));
};

const cases: FailedRead[] = [
  {
    what: 'the customs applications list',
    entry: '/customs/applications',
    me: officer,
    reads: [http.get(api('/customs/servers'), () => HttpResponse.json([{ id: 's1', name: 'Nova' }]))],
    path: '/customs/applications',
    answer: { items: [], total: 0, page: 1, pageSize: 100 },
    loaded: 'Aucune candidature à traiter.',
  },
  {
    what: 'the interviews week',
    entry: '/customs/interviews',
    me: officer,
    reads: [http.get(api('/customs/servers'), () => HttpResponse.json([])), http.get(api('/customs/slot-rules'), () => HttpResponse.json([]))],
    path: '/customs/interviews',
    answer: [],
    loaded: 'Aucun entretien cette semaine.',
  },
  {
    what: 'the availability rules',
    entry: '/customs/interviews',
    me: officer,
    reads: [http.get(api('/customs/servers'), () => HttpResponse.json([])), http.get(api('/customs/interviews'), () => HttpResponse.json([]))],
    path: '/customs/slot-rules',
    answer: [],
    loaded: 'Aucune disponibilité ouverte.',
  },
  {
    what: "the player's interview slots",
    entry: '/servers/nova/whitelist',
    reads: [
      http.get(api('/servers'), () => HttpResponse.json([whitelistServer])),
      http.get(api('/servers/nova'), () => HttpResponse.json({ ...whitelistServer, description: null, rulebooks: [], latestPatchNotes: [] })),
      http.get(api('/whitelist/s1'), () => HttpResponse.json(whitelistOverview)),
    ],
    path: '/whitelist/s1/slots',
    answer: [],
    loaded: "Aucun créneau disponible pour l'instant. Reviens un peu plus tard.",
  },
  {
    what: 'the tracking page',
    entry: '/suivi',
    activeSlug: 'origin',
    reads: [
      http.get(api('/servers'), () => HttpResponse.json([serverFixture('s1', 'origin', 'Origin RP')])),
      http.get(api('/tickets/categories'), () => HttpResponse.json([])),
    ],
    path: '/tickets',
    answer: [],
    loaded: "Aucune demande de suivi pour l'instant.",
  },
  {
    what: 'the new-ticket categories',
    entry: '/tickets/new',
    path: '/tickets/categories',
    answer: [{ id: 'c1', slug: 'support', name: 'Support', description: null, isWhitelist: false }],
    loaded: 'Support',
  },
  {
    what: 'the rules acceptance dialog',
    entry: '/servers',
    reads: [http.get(api('/servers'), () => HttpResponse.json([rulesServer]))],
    path: '/rules/rb1',
    answer: rulebook,
    open: async () => userEvent.click(await screen.findByRole('button', { name: 'Lire le règlement' })),
    loaded: 'Pas de freekill.',
  },
  {
    what: 'the notification preferences of the settings page',
    entry: '/settings',
    path: '/me/notification-preferences',
    answer: {},
    loaded: "Rappel d'entretien",
  },
  {
    what: 'the notification preferences dialog',
    entry: '/tickets',
    reads: [http.get(api('/tickets'), () => HttpResponse.json([]))],
    path: '/me/notification-preferences',
    answer: {},
    open: openNotificationPrefs,
    loaded: "Rappel d'entretien",
  },
];

describe('a failed read', () => {
  it.each(cases)('$what shows the error and a retry, never the empty result', async ({ entry, me, activeSlug, reads = [], path, answer, open, loaded }) => {
    let fail = true;
    uiStore.setState({ activeServerSlug: activeSlug ?? null });
    server.use(
      ...reads,
      http.get(api('/servers'), () => HttpResponse.json([])),
      http.get(api('/launcher/appearance'), () => HttpResponse.json({ loginImageUrl: null, loginImageFocusX: 50, loginImageFocusY: 50 })),
      http.get(api(path), () => (fail ? HttpResponse.json({ error: 'internal_error', message: serviceMessage }, { status: 500 }) : HttpResponse.json(answer))),
    );
    renderApp({ entries: [entry], me });
    await open?.();
    const message = await screen.findByText(serviceMessage);
    const errorState = message.closest('div.border-dashed') as HTMLElement;
    expect(screen.queryByText(loaded)).toBeNull();

    fail = false;
    await userEvent.click(within(errorState).getByRole('button', { name: 'Réessayer' }));
    expect((await screen.findAllByText(loaded)).length).toBeGreaterThan(0);
    await waitFor(() => expect(screen.queryByText(serviceMessage)).toBeNull());
  });
});

describe('the tracking page whose categories failed to load', () => {
  it('says so on its disabled request button instead of calling requests closed', async () => {
    uiStore.setState({ activeServerSlug: 'origin' });
    server.use(
      http.get(api('/servers'), () => HttpResponse.json([serverFixture('s1', 'origin', 'Origin RP')])),
      http.get(api('/tickets'), () => HttpResponse.json([])),
      http.get(api('/tickets/categories'), () => HttpResponse.json({ error: 'internal_error', message: serviceMessage }, { status: 500 })),
    );
    renderApp({ entries: ['/suivi'] });
    const request = await screen.findByRole('button', { name: 'Demande de suivi' });
    await waitFor(() => expect(request).toBeDisabled());
    // The disabled button sits in a focusable wrapper that carries the tooltip.
    for (let step = 0; step < 30 && document.activeElement !== request.parentElement; step += 1) await userEvent.tab();
    expect((await screen.findAllByText(serviceMessage)).length).toBeGreaterThan(0);
    expect(screen.queryByText("Les demandes de suivi ne sont pas encore ouvertes.")).toBeNull();
  });
});
