import type { Role } from './records';

export const Permission = {
  LAUNCHER_ACCESS: 'launcher:access',
  WHITELIST_APPLY: 'whitelist:apply',
  WHITELIST_REVIEW: 'whitelist:review',
  WHITELIST_INTERVIEW: 'whitelist:interview',
  WHITELIST_SLOTS_MANAGE_OWN: 'whitelist:slots:manage-own',
  TICKETS_WHITELIST_HANDLE: 'tickets:whitelist:handle',
  ADMIN_ACCESS: 'admin:access',
  ADMIN_ALL: 'admin:*',
} as const;

export type PermissionKey = (typeof Permission)[keyof typeof Permission];

/** True when a role grants the key or everything; a role's server is not considered. */
export function hasPermission(roles: readonly Pick<Role, 'permissions'>[], key: PermissionKey): boolean {
  return roles.some((role) => role.permissions.includes(Permission.ADMIN_ALL) || role.permissions.includes(key));
}

/** Each distinct role name once, in order of first appearance. */
export function distinctRoleNames(roles: readonly Pick<Role, 'roleName'>[]): string[] {
  return [...new Set(roles.map((role) => role.roleName))];
}
