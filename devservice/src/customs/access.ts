import { Permission } from '@kestrova/contracts';
import { failures } from '../errors.ts';
import type { ServerRecord, UserRecord } from '../model.ts';

/** Whitelisted servers whose applications the user may review: a role limited to a server grants it there only. */
export function reviewableServers(user: UserRecord, servers: readonly ServerRecord[]): ServerRecord[] {
  const scopes = user.roles
    .filter((role) => role.permissions.includes(Permission.ADMIN_ALL) || role.permissions.includes(Permission.WHITELIST_REVIEW))
    .map((role) => role.serverId);
  return servers.filter((server) => server.accessType === 'WHITELIST' && !server.hidden && scopes.some((scope) => scope === null || scope === server.id));
}

export function requireReviewer(user: UserRecord, servers: readonly ServerRecord[]): ServerRecord[] {
  const reviewable = reviewableServers(user, servers);
  if (reviewable.length === 0) throw failures.forbidden("Tu n'as pas accès au bureau des douanes.");
  return reviewable;
}
