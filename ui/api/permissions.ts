import { Permission, type PermissionKey } from '@kestrova/contracts/values';
import type { Role } from './records';

export { Permission, type PermissionKey };

/** True when a role grants the key or everything; a role's server is not considered. */
export function hasPermission(roles: readonly Pick<Role, 'permissions'>[], key: PermissionKey): boolean {
  return roles.some((role) => role.permissions.includes(Permission.ADMIN_ALL) || role.permissions.includes(key));
}

/** Each distinct role name once, in order of first appearance. */
export function distinctRoleNames(roles: readonly Pick<Role, 'roleName'>[]): string[] {
  return [...new Set(roles.map((role) => role.roleName))];
}
