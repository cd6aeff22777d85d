import { act, configure, screen, waitFor, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { http, HttpResponse } from 'msw';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { queryKeys } from '../api/queryKeys';
import { apiBaseUrl } from '../config/buildSettings';
import { renderApp } from '../test/renderApp';
import { server } from '../test/server';
import { stockState } from './InGameShops';
import { purchaseDialog } from './purchaseDialog';
import { packFigures, type ShopOverview, type WalletTransaction } from './records';
import { itemFixture, orderFixture, packFixture, serverShopFixture } from './test/fixtures';

const api = (path: string) => `${apiBaseUrl}${path}`;

// The whole frame renders around each page: its first paint is slow on a busy machine.
// Text matchers compare with the page's text after its spaces (narrow, no-break) became plain ones.
configure({ asyncUtilTimeout: 5000 });
vi.setConfig({ testTimeout: 30_000 });
// The dialog is one for the whole interface: a test must not leave it open for the next.
afterEach(() => purchaseDialog.getState().close());

function serveShop(overview: Partial<ShopOverview>, wallet = { balance: 300 }) {
  server.use(
    http.get(api('/servers'), () => HttpResponse.json([])),
    http.get(api('/me/wallet'), () => HttpResponse.json(wallet)),
    http.get(api('/shop'), () => HttpResponse.json({ packs: [], servers: [], ...overview })),
  );
}

describe('pack figures', () => {
  it('adds the bonus and rounds its percent half up, with no bonus on a pack of no coins', () => {
    const cases: [number, number, number, number][] = [
      [1000, 250, 1250, 25],
      [0, 500, 500, 0],
      [3, 1, 4, 33],
      [8, 1, 9, 13],
      [200, 1, 201, 1],
      [201, 1, 202, 0],
      [500, 0, 500, 0],
    ];
    for (const [coins, bonusCoins, total, bonusPercent] of cases) {
      expect(packFigures({ coins, bonusCoins }), `${coins} + ${bonusCoins}`).toEqual({ total, bonusPercent });
    }
  });

  it('names the stock of an in-game item', () => {
    const cases: [number | null, ReturnType<typeof stockState>][] = [
      [0, 'soldOut'],
      [-2, 'soldOut'],
      [1, 'low'],
      [20, 'low'],
      [21, null],
      [null, null],
    ];
    for (const [stockLeft, state] of cases) expect(stockState({ stockLeft }), String(stockLeft)).toBe(state);
  });
});

describe('shop page', () => {
  it('shows a pack with its bonus, and no bonus badge on a pack of no base coins', async () => {
    serveShop({
      packs: [packFixture({ id: 'p1', name: 'Pack Classique', coins: 1000, bonusCoins: 250 }), packFixture({ id: 'p2', name: 'Pack Vide', coins: 0, bonusCoins: 40 })],
    });
    renderApp({ entries: ['/shop'] });
    const classic = (await screen.findByRole('heading', { name: 'Pack Classique' })).closest('article') as HTMLElement;
    expect(classic).toHaveTextContent('1 250');
    expect(within(classic).getByText('+25 % offerts')).toBeInTheDocument();
    expect(within(classic).getByText('1 000 + 250 offerts')).toBeInTheDocument();
    expect(within(classic).getByRole('button', { name: '9,99\u00a0€' })).toBeInTheDocument();
    const empty = screen.getByRole('heading', { name: 'Pack Vide' }).closest('article') as HTMLElement;
    expect(within(empty).queryByText(/% offerts/)).toBeNull();
  });

  it('previews the in-game shops with their stock, and category chips only where there are several', async () => {
    const origin = serverShopFixture(
      'Origin',
      [
        itemFixture({ id: 'i1', name: 'Taxi', stockLeft: 0, categoryId: 'c1' }),
        itemFixture({ id: 'i2', name: 'Berline', stockLeft: 20, categoryId: 'c1' }),
        itemFixture({ id: 'i3', name: 'Costume', stockLeft: 21, categoryId: 'c2', perUserLimit: 1 }),
      ],
      [
        { id: 'c1', slug: 'vehicules', name: 'Véhicules' },
        { id: 'c2', slug: 'tenues', name: 'Tenues' },
      ],
    );
    const horizon = serverShopFixture('Horizon', [itemFixture({ id: 'i4', name: 'Tatouage' })]);
    serveShop({ servers: [origin, horizon] });
    renderApp({ entries: ['/shop'] });
    const taxi = (await screen.findByRole('heading', { name: 'Taxi' })).closest('article') as HTMLElement;
    expect(within(taxi).getByText('Épuisé')).toBeInTheDocument();
    expect(screen.getByText('Plus que 20')).toBeInTheDocument();
    expect(screen.queryByText('Plus que 21')).toBeNull();
    expect(screen.getByText('Limité à 1 par joueur')).toBeInTheDocument();

    await userEvent.click(screen.getByRole('button', { name: 'Tenues' }));
    expect(screen.queryByRole('heading', { name: 'Taxi' })).toBeNull();
    expect(screen.getByRole('heading', { name: 'Costume' })).toBeInTheDocument();

    // Another server resets the filter; its single category shows no chips.
    await userEvent.click(screen.getByRole('button', { name: /Horizon/ }));
    expect(screen.getByRole('heading', { name: 'Tatouage' })).toBeInTheDocument();
    expect(screen.queryByRole('button', { name: 'Tout' })).toBeNull();
  });
});

describe('purchase dialog', () => {
  it('asks for the waiver each time, then checks out and follows the new order', async () => {
    const checkouts: { body: unknown; headers: string[] }[] = [];
    serveShop({ packs: [packFixture()] });
    server.use(
      http.post(api('/shop/checkout'), async ({ request }) => {
        checkouts.push({ body: await request.json(), headers: [...request.headers.keys()].sort() });
        return HttpResponse.json({ orderId: 'ord_new-1', url: 'http://localhost:3000/shop/pay/t', expiresAt: '2026-03-02T10:30:00Z' });
      }),
      http.get(api('/shop/orders/ord_new-1'), () => HttpResponse.json(orderFixture({ id: 'ord_new-1' }))),
    );
    const opened: string[] = [];
    const originalOpen = window.open;
    window.open = ((url: string) => {
      opened.push(url);
      return null;
    }) as typeof window.open;
    try {
      const { router } = renderApp({ entries: ['/shop'] });
      await userEvent.click(await screen.findByRole('button', { name: '9,99\u00a0€' }));
      let dialog = await screen.findByRole('dialog');
      expect(await within(dialog).findByText('Ton solde passera de 300 à 1 550 KCoins.')).toBeInTheDocument();
      const pay = within(dialog).getByRole('button', { name: 'Payer 9,99\u00a0€' });
      expect(pay).toBeDisabled();
      await userEvent.click(within(dialog).getByRole('checkbox'));
      expect(pay).toBeEnabled();

      // Closed and opened again: the tick is gone.
      await userEvent.keyboard('{Escape}');
      await waitFor(() => expect(screen.queryByRole('dialog')).toBeNull());
      await userEvent.click(screen.getByRole('button', { name: '9,99\u00a0€' }));
      dialog = await screen.findByRole('dialog');
      expect(within(dialog).getByRole('checkbox')).not.toBeChecked();
      await userEvent.click(within(dialog).getByRole('checkbox'));
      await userEvent.click(within(dialog).getByRole('button', { name: 'Payer 9,99\u00a0€' }));

      await waitFor(() => expect(router.state.location.pathname).toBe('/shop/orders/ord_new-1'));
      expect(checkouts).toHaveLength(1);
      expect(checkouts[0]?.body).toEqual({ packId: 'pack-1', withdrawalWaiver: true, returnTo: 'web' });
      // A header the service does not list would be refused by its cross-origin check.
      expect(checkouts[0]?.headers.filter((name) => !['authorization', 'content-type'].includes(name))).toEqual([]);
      expect(opened).toEqual(['http://localhost:3000/shop/pay/t']);
      expect(screen.queryByRole('dialog')).toBeNull();
      expect(await screen.findByText('En attente de ton paiement')).toBeInTheDocument();
    } finally {
      window.open = originalOpen;
    }
  });

  it('keeps the dialog open and says why when the checkout fails', async () => {
    serveShop({ packs: [packFixture()] });
    server.use(http.post(api('/shop/checkout'), () => HttpResponse.json({ error: 'not_found', message: "Ce pack n'est plus disponible." }, { status: 404 })));
    renderApp({ entries: ['/shop'] });
    await userEvent.click(await screen.findByRole('button', { name: '9,99\u00a0€' }));
    const dialog = await screen.findByRole('dialog');
    await userEvent.click(within(dialog).getByRole('checkbox'));
    await userEvent.click(within(dialog).getByRole('button', { name: 'Payer 9,99\u00a0€' }));
    expect(await screen.findByText("Ce pack n'est plus disponible.")).toBeInTheDocument();
    expect(screen.getByRole('dialog')).toBeInTheDocument();
    expect(within(dialog).getByRole('button', { name: 'Payer 9,99\u00a0€' })).toBeEnabled();
  });
});

describe('order page', () => {
  function serveOrder(status = 200, body: unknown = orderFixture()) {
    server.use(
      http.get(api('/servers'), () => HttpResponse.json([])),
      http.get(api('/me/wallet'), () => HttpResponse.json({ balance: 300 })),
      http.get(api('/shop/orders/:id'), () => HttpResponse.json(body as object, { status })),
    );
  }

  it('follows a pending order as it is paid', async () => {
    serveOrder();
    const { queryClient } = renderApp({ entries: ['/shop/orders/ord_12-ab'] });
    expect(await screen.findByText('En attente de ton paiement')).toBeInTheDocument();
    expect(screen.getByRole('button', { name: 'Reprendre le paiement' })).toBeInTheDocument();
    expect(screen.getByText('Commande KS-000123')).toBeInTheDocument();
    act(() => {
      queryClient.setQueryData(queryKeys.shop.order('ord_12-ab'), orderFixture({ status: 'PAID', checkoutUrl: null, paidAt: new Date().toISOString() }));
      queryClient.setQueryData(queryKeys.wallet.all(), { balance: 1550 });
    });
    expect(await screen.findByText('KCoins crédités !')).toBeInTheDocument();
    expect(screen.getByText('+1 250')).toBeInTheDocument();
    expect(screen.getByText('Nouveau solde :').parentElement).toHaveTextContent('1 550');
    expect(screen.queryByRole('button', { name: 'Annuler' })).toBeNull();
    expect(screen.getByRole('link', { name: 'Retour à la boutique' })).toHaveAttribute('href', '/shop');
  });

  it('reads an order paid long ago as credited on its day, without today\'s balance as its own', async () => {
    serveOrder(200, orderFixture({ status: 'PAID', checkoutUrl: null, paidAt: '2026-03-02T10:05:00Z' }));
    renderApp({ entries: ['/shop/orders/ord_12-ab'] });
    expect(await screen.findByText('KCoins crédités le 02/03')).toBeInTheDocument();
    expect(screen.queryByText('KCoins crédités !')).toBeNull();
    expect(screen.queryByText(/^Merci/)).toBeNull();
    expect(screen.queryByText('Nouveau solde :')).toBeNull();
  });

  it('cancels a pending order, and says so when the service refuses', async () => {
    serveOrder();
    let answer: { status: number; body: object } = { status: 409, body: { error: 'order_not_pending', message: "Cette commande n'est plus en attente de paiement." } };
    server.use(http.post(api('/shop/orders/:id/cancel'), () => HttpResponse.json(answer.body, { status: answer.status })));
    renderApp({ entries: ['/shop/orders/ord_12-ab'] });
    await userEvent.click(await screen.findByRole('button', { name: 'Annuler' }));
    expect(await screen.findByText("Cette commande n'est plus en attente de paiement.")).toBeInTheDocument();
    answer = { status: 200, body: orderFixture({ status: 'CANCELLED', checkoutUrl: null }) };
    await userEvent.click(screen.getByRole('button', { name: 'Annuler' }));
    expect(await screen.findByText('Paiement annulé')).toBeInTheDocument();
  });

  it.each([
    [404, { error: 'not_found', message: 'Commande introuvable.' }, 'Commande introuvable.'],
    [500, { error: 'internal_error', message: 'Erreur du service de paiement' }, 'Erreur du service de paiement'],
  ])('answers %d with its own message', async (status, body, text) => {
    serveOrder(status, body);
    renderApp({ entries: ['/shop/orders/ord_x'] });
    expect(await screen.findByText(text, {}, { timeout: 3000 })).toBeInTheDocument();
  });
});

describe('wallet history', () => {
  const transaction = (id: string, overrides: Partial<WalletTransaction> = {}): WalletTransaction => ({
    id,
    type: 'SPEND',
    amount: -40,
    balanceAfter: 260,
    label: `Achat ${id}`,
    server: { id: 's1', name: 'Origin RP', slug: 'origin' },
    orderId: null,
    createdAt: '2026-03-01T10:00:00Z',
    ...overrides,
  });

  it('loads more while there is a next page, and links purchases to their order', async () => {
    const cursors: (string | null)[] = [];
    server.use(
      http.get(api('/servers'), () => HttpResponse.json([])),
      http.get(api('/me/wallet'), () => HttpResponse.json({ balance: -120 })),
      http.get(api('/me/wallet/transactions'), ({ request }) => {
        const cursor = new URL(request.url).searchParams.get('cursor');
        cursors.push(cursor);
        return cursor === null
          ? HttpResponse.json({ items: [transaction('t1', { type: 'PACK_PURCHASE', amount: 1250, orderId: 'ord_1', server: null })], nextCursor: 'c1' })
          : HttpResponse.json({ items: [transaction('t2')], nextCursor: null });
      }),
    );
    renderApp({ entries: ['/shop/history'] });
    const purchase = await screen.findByRole('link', { name: /Achat t1/ });
    expect(purchase).toHaveAttribute('href', '/shop/orders/ord_1');
    expect(purchase).toHaveTextContent('+1 250');
    expect(screen.getByText(/Solde négatif/)).toBeInTheDocument();
    await userEvent.click(screen.getByRole('button', { name: 'Voir plus' }));
    expect(await screen.findByText('Achat t2')).toBeInTheDocument();
    expect(screen.getByText(/Achat en jeu · Origin RP ·/)).toBeInTheDocument();
    expect(screen.queryByRole('button', { name: 'Voir plus' })).toBeNull();
    expect(cursors).toEqual([null, 'c1']);
  });
});

describe('wallet chip', () => {
  it('appears once the wallet is loaded, in danger colour when negative', async () => {
    serveShop({}, { balance: -120 });
    renderApp({ entries: ['/shop'] });
    const chip = await screen.findByRole('link', { name: 'Solde : -120 KCoins' });
    expect(chip).toHaveAttribute('href', '/shop');
    expect(within(chip).getByText('-120')).toHaveClass('text-danger');
  });
});
