import type { UserRecord } from '../model.ts';

export function escapeHtml(text: string): string {
  return text.replace(/[&<>"']/g, (ch) => `&#${ch.charCodeAt(0)};`);
}

const STYLE = `
  :root { color-scheme: dark; }
  * { box-sizing: border-box; }
  body { margin: 0; min-height: 100vh; display: grid; place-items: center; background: radial-gradient(circle at 20% 10%, #2b2f52 0%, #15161d 55%, #0e0f14 100%); color: #e8e9f0; font: 15px/1.5 system-ui, -apple-system, "Segoe UI", sans-serif; }
  main { width: min(480px, calc(100vw - 32px)); background: #1d1f2a; border: 1px solid #2e3142; border-radius: 16px; padding: 28px; box-shadow: 0 24px 64px rgba(0,0,0,.45); }
  header { display: flex; align-items: center; gap: 12px; margin-bottom: 8px; }
  .logo { width: 40px; height: 40px; border-radius: 12px; background: #5865f2; display: grid; place-items: center; font-weight: 700; font-size: 18px; }
  h1 { font-size: 20px; margin: 0; }
  p.lead { color: #a9acc0; margin: 0 0 20px; }
  .accounts { display: grid; gap: 10px; margin: 0 0 20px; }
  button { font: inherit; color: inherit; cursor: pointer; }
  .account { width: 100%; display: flex; align-items: center; gap: 12px; text-align: left; padding: 12px 14px; background: #262938; border: 1px solid #34384c; border-radius: 12px; }
  .account:hover, .account:focus-visible { border-color: #5865f2; background: #2c3044; outline: none; }
  .avatar { flex: none; width: 40px; height: 40px; border-radius: 50%; background: #3b3f58; display: grid; place-items: center; font-weight: 600; }
  .who { flex: 1; min-width: 0; }
  .who strong { display: block; }
  .who span { color: #9599b0; font-size: 13px; }
  .badge { font-size: 12px; padding: 2px 8px; border-radius: 999px; background: #34384c; color: #c5c8d8; white-space: nowrap; }
  .badge.danger { background: #4a2228; color: #ff9aa5; }
  .badge.warning { background: #4a3c1d; color: #ffd27a; }
  .actions { display: flex; gap: 10px; }
  .actions button { flex: 1; padding: 10px 14px; border-radius: 10px; border: 1px solid #3a3e54; background: transparent; }
  .actions button.primary { background: #5865f2; border-color: #5865f2; }
  .actions button:hover { filter: brightness(1.15); }
  details { margin-top: 18px; color: #9599b0; font-size: 13px; }
  details .actions { margin-top: 10px; flex-wrap: wrap; }
  details .actions button { padding: 8px 10px; font-size: 13px; white-space: nowrap; }
  footer { margin-top: 20px; color: #6f7390; font-size: 12px; text-align: center; }
`;

function initials(name: string): string {
  return name
    .split(/\s+/)
    .map((part) => part[0] ?? '')
    .join('')
    .slice(0, 2)
    .toUpperCase();
}

function badgeOf(user: UserRecord, canUseLauncher: boolean): string {
  if (user.banned) return '<span class="badge danger">Banni</span>';
  if (!canUseLauncher) return '<span class="badge warning">Sans accès</span>';
  const names = user.roles.map((role) => role.roleName).filter((name) => name !== 'Joueur');
  return names.length ? `<span class="badge">${escapeHtml(names.join(', '))}</span>` : '';
}

/** A stand-in page of an outside service: one card with its own style and a footer saying what it is. */
export function standInPage(title: string, style: string, body: string, footer: string): string {
  return `<!doctype html>
<html lang="fr">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>${escapeHtml(title)}</title>
<style>${style}</style>
</head>
<body>
<main>
${body}
<footer>${escapeHtml(footer)}</footer>
</main>
</body>
</html>`;
}

function page(title: string, body: string): string {
  return standInPage(title, STYLE, body, "Page de connexion de développement — aucune donnée n'est envoyée à Discord.");
}

export interface LoginPageAccount {
  user: UserRecord;
  canUseLauncher: boolean;
}

/** The stand-in for Discord's authorisation screen: plain forms, stable ids, no script. */
export function loginPage(requestId: string, clientLabel: string, accounts: LoginPageAccount[]): string {
  const accountButtons = accounts
    .map(({ user, canUseLauncher }) => {
      const p = user.profile;
      return `<button class="account" type="submit" name="account" value="${escapeHtml(p.id)}" id="account-${escapeHtml(p.id)}" data-username="${escapeHtml(p.username)}">
  <span class="avatar" aria-hidden="true">${escapeHtml(initials(p.displayName))}</span>
  <span class="who"><strong>${escapeHtml(p.displayName)}</strong><span>@${escapeHtml(p.username)}</span></span>
  ${badgeOf(user, canUseLauncher)}
</button>`;
    })
    .join('\n');
  const failureButtons = [
    ['expired', 'Délai dépassé'],
    ['discord_error', 'Erreur Discord'],
    ['invalid_request', 'Requête invalide'],
  ]
    .map(([code, label]) => `<button type="submit" name="outcome" value="${code}" id="fail-${code}">${label}</button>`)
    .join('\n');
  return page(
    'Connexion avec Discord — Kestrova',
    `<header><div class="logo" aria-hidden="true">K</div><h1>Connexion avec Discord</h1></header>
<p class="lead"><strong>${escapeHtml(clientLabel)}</strong> demande à accéder à ton compte Discord. Choisis le compte avec lequel te connecter.</p>
<form method="post" action="/auth/discord/authorize" id="login-form">
<input type="hidden" name="request" value="${escapeHtml(requestId)}">
<div class="accounts" role="group" aria-label="Comptes">
${accountButtons}
</div>
<div class="actions">
<button type="submit" name="outcome" value="denied" id="deny">Refuser</button>
<button type="submit" name="outcome" value="cancelled" id="cancel">Annuler</button>
</div>
<details id="failures" open><summary>Simuler un échec</summary><div class="actions">
${failureButtons}
</div></details>
</form>`,
  );
}

export function messagePage(title: string, message: string): string {
  return page(title, `<header><div class="logo" aria-hidden="true">K</div><h1>${escapeHtml(title)}</h1></header>
<p class="lead" id="message">${escapeHtml(message)}</p>`);
}
