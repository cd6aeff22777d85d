import { escapeHtml, standInPage } from '../auth/loginPage.ts';

const STYLE = `
  :root { color-scheme: light; }
  * { box-sizing: border-box; }
  body { margin: 0; min-height: 100vh; display: grid; place-items: center; background: #f4f5fa; color: #1a1d2b; font: 15px/1.5 system-ui, -apple-system, "Segoe UI", sans-serif; }
  main { width: min(460px, calc(100vw - 32px)); background: #fff; border: 1px solid #e1e3ee; border-radius: 14px; padding: 28px; box-shadow: 0 18px 48px rgba(30,35,60,.12); }
  h1 { font-size: 19px; margin: 0 0 4px; }
  p { margin: 0 0 16px; color: #555b73; }
  dl { display: grid; grid-template-columns: 1fr auto; gap: 6px 12px; margin: 0 0 20px; padding: 14px 16px; background: #f7f8fc; border-radius: 10px; }
  dt { color: #555b73; } dd { margin: 0; font-weight: 600; text-align: right; }
  .total { font-size: 20px; }
  form { display: grid; gap: 10px; }
  button { font: inherit; cursor: pointer; padding: 11px 14px; border-radius: 10px; border: 1px solid #d5d8e6; background: #fff; color: #1a1d2b; }
  button.primary { background: #5b4cf0; border-color: #5b4cf0; color: #fff; font-weight: 600; }
  button:hover { filter: brightness(.96); }
  .row { display: grid; grid-template-columns: 1fr 1fr 1fr; gap: 8px; }
  .row button { font-size: 13px; padding: 8px; }
  footer { margin-top: 18px; color: #8b90a8; font-size: 12px; text-align: center; }
`;

function page(title: string, body: string): string {
  return standInPage(title, STYLE, body, "Page de paiement de développement — aucun paiement réel n'est effectué.");
}

export interface PaymentSummary {
  token: string;
  number: string;
  packName: string;
  coins: number;
  totalCents: number;
  currency: string;
}

const euros = (cents: number, currency: string) =>
  new Intl.NumberFormat('fr-FR', { style: 'currency', currency }).format(`${Math.trunc(cents / 100)}.${String(Math.abs(cents) % 100).padStart(2, '0')}` as unknown as number);

/** The stand-in provider's checkout: plain forms, stable ids, no script. */
export function paymentPage(summary: PaymentSummary): string {
  const coins = new Intl.NumberFormat('fr-FR').format(summary.coins);
  return page(
    `Paiement ${summary.number}`,
    `<h1>Paiement sécurisé</h1>
<p>Commande <strong>${escapeHtml(summary.number)}</strong></p>
<dl>
<dt>${escapeHtml(summary.packName)}</dt><dd>${coins} KCoins</dd>
<dt>Total</dt><dd class="total" id="total">${escapeHtml(euros(summary.totalCents, summary.currency))}</dd>
</dl>
<form method="post" action="/shop/pay/${escapeHtml(summary.token)}" id="payment-form">
<button type="submit" class="primary" name="outcome" value="pay" id="pay">Payer</button>
<div class="row">
<button type="submit" name="outcome" value="refuse" id="refuse">Carte refusée</button>
<button type="submit" name="outcome" value="abandon" id="abandon">Abandonner</button>
<button type="submit" name="outcome" value="fail" id="fail">Panne du prestataire</button>
</div>
</form>`,
  );
}

export function paymentMessagePage(title: string, message: string): string {
  return page(title, `<h1>${escapeHtml(title)}</h1>\n<p id="message">${escapeHtml(message)}</p>`);
}
