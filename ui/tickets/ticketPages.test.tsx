import { fireEvent, screen, waitFor, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { http, HttpResponse } from 'msw';
import { describe, expect, it } from 'vitest';
import { apiBaseUrl } from '../config/buildSettings';
import { renderApp, serverFixture, userWith } from '../test/renderApp';
import { server } from '../test/server';
import { uiStore } from '../shell/uiStore';
import type { Ticket } from './records';

const person = (id: string, displayName: string, isStaff: boolean) => ({ id, username: id, displayName, avatarUrl: null, isStaff });
const zoe = person('u1', 'Zoé Vasseur', true);

function ticketFixture(fields: Partial<Ticket> = {}): Ticket {
  return {
    id: 't1',
    number: 1050,
    subject: 'Entretien manqué',
    status: 'OPEN',
    category: { id: 'c1', slug: 'whitelist', name: 'Whitelist', description: null, isWhitelist: true },
    server: { id: 's1', name: 'Origin RP', slug: 'origin' },
    author: person('p1', 'Lina Moreau', false),
    assignee: null,
    messageCount: 1,
    awaitingStaff: true,
    lastActivityAt: '2026-03-02T10:00:00Z',
    createdAt: '2026-03-02T10:00:00Z',
    closedAt: null,
    messages: [
      { id: 'm1', author: person('p1', 'Lina Moreau', false), body: 'Bonjour', isInternal: false, event: null, attachments: [], createdAt: '2026-03-02T10:00:00Z' },
    ],
    can: { reply: true, close: true, manage: false },
    ...fields,
  };
}

function serveTicket(ticket: Ticket) {
  server.use(
    http.get(`${apiBaseUrl}/servers`, () => HttpResponse.json([])),
    http.get(`${apiBaseUrl}/tickets/:id`, () => HttpResponse.json(ticket)),
  );
}

const png = (name: string) => new File([new Uint8Array([137, 80, 78, 71])], name, { type: 'image/png' });

function serveUploads() {
  let count = 0;
  server.use(
    http.post(`${apiBaseUrl}/tickets/uploads`, () => {
      count += 1;
      return HttpResponse.json({ key: `k${count}`, url: `http://localhost/img/k${count}.png`, fileName: `k${count}.png`, mimeType: 'image/png', sizeBytes: 4 });
    }),
  );
}

// Pages with several round trips run slowly on a loaded machine.
describe('ticket page', { timeout: 20_000 }, () => {
  it('keeps the text and the images after a failed send, and empties the composer once sent', async () => {
    serveTicket(ticketFixture());
    serveUploads();
    const sent: unknown[] = [];
    let fail = true;
    server.use(
      http.post(`${apiBaseUrl}/tickets/t1/messages`, async ({ request }) => {
        sent.push(await request.json());
        if (fail) return HttpResponse.json({ error: 'internal_error', message: 'Service indisponible.' }, { status: 500 });
        return HttpResponse.json(ticketFixture());
      }),
    );
    renderApp({ entries: ['/tickets/t1'] });
    const text = await screen.findByPlaceholderText('Ta réponse…');
    fireEvent.change(text, { target: { value: '  Voici la capture  ' } });
    await userEvent.upload(screen.getByTestId('ticket-image-input'), [png('a.png')]);
    expect(await screen.findByRole('button', { name: "Retirer l'image" })).toBeInTheDocument();

    await userEvent.click(screen.getByRole('button', { name: 'Envoyer' }));
    expect(await screen.findByText('Service indisponible.')).toBeInTheDocument();
    expect(text).toHaveValue('  Voici la capture  ');
    expect(screen.getByRole('button', { name: "Retirer l'image" })).toBeInTheDocument();
    // The player's form never sends the staff fields.
    expect(sent[0]).toEqual({ body: 'Voici la capture', attachmentKeys: ['k1'] });

    fail = false;
    await userEvent.click(screen.getByRole('button', { name: 'Envoyer' }));
    await waitFor(() => expect(text).toHaveValue(''));
    expect(screen.queryByRole('button', { name: "Retirer l'image" })).not.toBeInTheDocument();
  });

  it('takes at most four images: six chosen beside one upload three, tell so, and disable the button', async () => {
    serveTicket(ticketFixture());
    serveUploads();
    renderApp({ entries: ['/tickets/t1'] });
    const input = await screen.findByTestId('ticket-image-input');
    await userEvent.upload(input, [png('first.png')]);
    await screen.findByRole('button', { name: 'Images (1/4)' });
    await userEvent.upload(input, ['1', '2', '3', '4', '5', '6'].map((n) => png(`${n}.png`)));
    expect(await screen.findByRole('button', { name: 'Images (4/4)' })).toBeDisabled();
    expect(screen.getAllByRole('button', { name: "Retirer l'image" })).toHaveLength(4);
    expect(screen.getByText('4 images maximum par message.')).toBeInTheDocument();
  });

  it('reads event lines and shows the closed hint without a composer when it may not reply', async () => {
    serveTicket(
      ticketFixture({
        status: 'CLOSED',
        can: { reply: false, close: false, manage: false },
        messages: [
          ...ticketFixture().messages,
          { id: 'e1', author: zoe, body: '', isInternal: false, event: 'assigned:Zoé: chef', attachments: [], createdAt: '2026-03-02T11:00:00Z' },
          { id: 'e2', author: zoe, body: '', isInternal: false, event: 'whatever', attachments: [], createdAt: '2026-03-02T12:00:00Z' },
        ],
      }),
    );
    renderApp({ entries: ['/tickets/t1'] });
    expect(await screen.findByText(/Zoé Vasseur a assigné le ticket à Zoé: chef/)).toBeInTheDocument();
    expect(screen.getByText(/Fermé automatiquement après 7 jours sans réponse/)).toBeInTheDocument();
    expect(screen.getByText('Ce ticket est fermé. Ouvre un nouveau ticket si besoin.')).toBeInTheDocument();
    expect(screen.queryByPlaceholderText('Ta réponse…')).not.toBeInTheDocument();
  });
});

// Pages with several round trips run slowly on a loaded machine.
describe('my tickets', { timeout: 20_000 }, () => {
  const tracking = { id: 'c9', slug: 'suivi', name: 'Suivi', description: null, isWhitelist: false };
  it.each([
    { list: 'the ticket list', entry: '/tickets', category: undefined, ids: ['t1', 't2'] },
    { list: 'the tracking list of the themed skin', entry: '/suivi', category: tracking, ids: ['s1', 's2'] },
  ])('$list marks a ticket with a staff reply until the player opens it', async ({ entry, category, ids }) => {
    const [answeredId, waitingId] = ids as [string, string];
    const sameCategory = category ? { category } : {};
    const answeredTicket = ticketFixture({ ...sameCategory, id: answeredId, subject: 'Répondu', awaitingStaff: false, lastActivityAt: '2026-03-03T09:00:00Z' });
    const { messages: _m, can: _c, ...answered } = answeredTicket;
    const { messages: _n, can: _d, ...waiting } = ticketFixture({ ...sameCategory, id: waitingId, number: 1051, subject: 'En attente' });
    serveTicket(answeredTicket);
    server.use(
      http.get(`${apiBaseUrl}/servers`, () => HttpResponse.json([serverFixture('s1', 'origin', 'Origin RP')])),
      http.get(`${apiBaseUrl}/tickets`, () => HttpResponse.json([answered, waiting])),
      http.get(`${apiBaseUrl}/tickets/categories`, () => HttpResponse.json([tracking])),
    );
    uiStore.setState({ activeServerSlug: category ? 'origin' : null });
    const { router } = renderApp({ entries: [entry] });
    const mark = "Nouvelle réponse de l'équipe";
    const row = (subject: string) => screen.getByText(subject).closest('a') as HTMLElement;
    await screen.findByText('Répondu');
    expect(within(row('Répondu')).getByRole('img', { name: mark })).toBeInTheDocument();
    expect(within(row('En attente')).queryByRole('img', { name: mark })).toBeNull();
    await userEvent.click(row('Répondu'));
    await screen.findByText('Bonjour');
    await router.navigate(entry);
    await screen.findByText('En attente');
    await waitFor(() => expect(row('Répondu')).not.toBeNull());
    expect(within(row('Répondu')).queryByRole('img', { name: mark })).toBeNull();
    uiStore.setState({ activeServerSlug: null });
  });
});

describe('new ticket form', { timeout: 20_000 }, () => {
  it('keeps the server across categories and needs one for a whitelist category', async () => {
    server.use(
      http.get(`${apiBaseUrl}/servers`, () => HttpResponse.json([serverFixture('s1', 'atlas', 'Atlas')])),
      http.get(`${apiBaseUrl}/tickets/categories`, () =>
        HttpResponse.json([
          { id: 'c1', slug: 'whitelist', name: 'Whitelist', description: null, isWhitelist: true },
          { id: 'c2', slug: 'bug', name: 'Bug', description: 'Un souci technique', isWhitelist: false },
        ]),
      ),
    );
    renderApp({ entries: ['/tickets/new'] });
    await userEvent.click(await screen.findByRole('button', { name: /Bug/ }, { timeout: 5000 }));
    fireEvent.change(screen.getByLabelText('Sujet'), { target: { value: 'Écran noir' } });
    fireEvent.change(screen.getByLabelText('Message'), { target: { value: 'Le jeu reste noir au chargement.' } });
    const submit = screen.getByRole('button', { name: 'Envoyer le ticket' });
    expect(submit).toBeEnabled();
    await screen.findByRole('option', { name: 'Atlas' });
    fireEvent.change(screen.getByLabelText('Serveur concerné'), { target: { value: 's1' } });
    await userEvent.click(screen.getByRole('button', { name: /Whitelist/ }));
    const serverField = screen.getByLabelText('Serveur concerné *');
    expect(serverField).toHaveValue('s1');
    expect(submit).toBeEnabled();
    fireEvent.change(serverField, { target: { value: '' } });
    expect(within(serverField).getByRole('option', { name: 'Choisis le serveur' })).toBeInTheDocument();
    expect(submit).toBeDisabled();
  });
});

describe('staff ticket desk', { timeout: 20_000 }, () => {
  it('manages the ticket: take it, unassign with null, and hides the button once it is mine', async () => {
    const patches: unknown[] = [];
    let current = ticketFixture({ can: { reply: true, close: true, manage: true } });
    server.use(
      http.get(`${apiBaseUrl}/servers`, () => HttpResponse.json([])),
      http.get(`${apiBaseUrl}/staff/tickets/summary`, () => HttpResponse.json({ awaiting: 1 })),
      http.get(`${apiBaseUrl}/staff/tickets`, () => HttpResponse.json({ items: [current], total: 1, page: 1, pageSize: 50 })),
      http.get(`${apiBaseUrl}/staff/tickets/t1/assignees`, () => HttpResponse.json([{ id: 'u1', displayName: 'Zoé Vasseur' }, { id: 'u2', displayName: 'Hugo Bernard' }])),
      http.get(`${apiBaseUrl}/tickets/t1`, () => HttpResponse.json(current)),
      http.patch(`${apiBaseUrl}/staff/tickets/t1`, async ({ request }) => {
        const body = (await request.json()) as { assigneeId?: string | null };
        patches.push(body);
        current = { ...current, assignee: body.assigneeId === 'u1' ? zoe : null };
        return HttpResponse.json(current);
      }),
    );
    renderApp({ entries: ['/customs/tickets/t1'], me: userWith('tickets:whitelist:handle') });
    await userEvent.click(await screen.findByRole('button', { name: 'Le prendre en charge' }));
    await waitFor(() => expect(screen.queryByRole('button', { name: 'Le prendre en charge' })).not.toBeInTheDocument());
    expect(screen.getByRole('option', { name: 'Zoé Vasseur (moi)' })).toBeInTheDocument();
    fireEvent.change(screen.getByLabelText('Assigné à'), { target: { value: '' } });
    await screen.findByRole('button', { name: 'Le prendre en charge' });
    expect(patches).toEqual([{ assigneeId: 'u1' }, { assigneeId: null }]);
  });
});
