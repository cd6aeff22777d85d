import { configure, render, screen, waitFor } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { QueryClient, QueryClientProvider } from '@tanstack/react-query';
import { http, HttpResponse } from 'msw';
import { describe, expect, it } from 'vitest';
import { apiBaseUrl } from '../config/buildSettings';
import { server } from '../test/server';
import { cleanLinkCode, GameAccountDialog } from './GameAccountDialog';

configure({ asyncUtilTimeout: 3000 });

describe('link code field', () => {
  it.each([
    ['ab-12 cd', 'AB12CD'],
    ['QWERTY12', 'QWERTY'],
    ['é1 2_3', '123'],
  ])('turns %j into %j', (typed, kept) => {
    expect(cleanLinkCode(typed)).toBe(kept);
  });
});

const linked = { account: { accountId: 'nw-1', accountName: 'Marius_D', linkedAt: '2026-03-02T10:00:00Z', lastSeenAt: null } };

function renderDialog(answer: { account: unknown }, onLink: (code: string) => Response) {
  let current = answer;
  server.use(
    http.get(`${apiBaseUrl}/me/game-account`, () => HttpResponse.json(current)),
    http.post(`${apiBaseUrl}/me/game-account`, async ({ request }) => {
      const response = onLink(((await request.json()) as { code: string }).code);
      if (response.status === 204) current = linked;
      return response;
    }),
  );
  const client = new QueryClient({ defaultOptions: { queries: { retry: false } } });
  const shown = (open: boolean) => (
    <QueryClientProvider client={client}>
      <GameAccountDialog open={open} onOpenChange={() => undefined} />
    </QueryClientProvider>
  );
  const { rerender } = render(shown(true));
  const reopen = () => {
    rerender(shown(false));
    rerender(shown(true));
  };
  return { reopen };
}

describe('game account dialog', () => {
  it('links with a cleaned code, then empties the field and shows the account', async () => {
    const codes: string[] = [];
    renderDialog({ account: null }, (code) => {
      codes.push(code);
      return new HttpResponse(null, { status: 204 });
    });
    const field = await screen.findByLabelText('Code de liaison');
    const button = screen.getByRole('button', { name: 'Lier' });
    await userEvent.type(field, 'ab-12 cd');
    expect(field).toHaveValue('AB12CD');
    expect(button).toBeEnabled();
    await userEvent.click(button);
    expect(await screen.findByText('Lié au compte nanos world « Marius_D »')).toBeInTheDocument();
    expect(codes).toEqual(['AB12CD']);
    expect(field).toHaveValue('');
    expect(button).toBeDisabled();
    expect(screen.getByText('Pour lier un autre compte, entre un nouveau code.')).toBeInTheDocument();
  });

  it('keeps the code and shows the refusal under the form', async () => {
    renderDialog({ account: null }, () => HttpResponse.json({ error: 'invalid_link_code', message: 'Ce code est invalide ou a expiré.' }, { status: 400 }));
    const field = await screen.findByLabelText('Code de liaison');
    await userEvent.type(field, 'ABC123{Enter}');
    expect(await screen.findByRole('alert')).toHaveTextContent('Ce code est invalide ou a expiré.');
    await waitFor(() => expect(field).toHaveValue('ABC123'));
  });

  it('opens empty again after a refusal', async () => {
    const { reopen } = renderDialog({ account: null }, () => HttpResponse.json({ error: 'invalid_link_code', message: 'Ce code est invalide ou a expiré.' }, { status: 400 }));
    await userEvent.type(await screen.findByLabelText('Code de liaison'), 'ABC123{Enter}');
    await screen.findByRole('alert');
    reopen();
    expect(await screen.findByLabelText('Code de liaison')).toHaveValue('');
    expect(screen.queryByRole('alert')).toBeNull();
  });
});
