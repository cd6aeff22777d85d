import { describe, expect, it } from 'vitest';
import { decodeOrThrow, ResponseShapeError } from './decode';
import { hasPermission, Permission } from './permissions';
import { friendDecoder, launcherAppearanceDecoder, meDecoder, pageDecoder, tokenGrantDecoder, userRefDecoder } from './recordDecoders';

const me = {
  user: { id: 'u1', discordId: '42', username: 'zoe', displayName: 'Zoé', avatarUrl: null, locale: 'fr' },
  roles: [{ id: 'r1', roleKey: 'douanier', roleName: 'Douanier', permissions: ['whitelist:review'], serverId: 's1', serverName: 'Origin' }],
};

describe('record decoders', () => {
  it('accept a well-formed answer and drop fields they do not know', () => {
    const decoded = meDecoder({ ...me, user: { ...me.user, email: 'hidden@example.org' } });
    expect(decoded).toEqual({ ok: true, value: me });
  });

  it.each([
    ['a missing list', { user: me.user }, 'roles: liste attendu'],
    ['a missing nullable field', { ...me, user: { ...me.user, avatarUrl: undefined } }, 'user.avatarUrl: texte attendu'],
    ['a number among the permissions', { ...me, roles: [{ ...me.roles[0], permissions: ['a', 3] }] }, 'roles[0].permissions[1]: texte attendu'],
    ['null instead of the record', null, '$: objet attendu'],
    ['a list instead of the record', [me], '$: objet attendu'],
  ])('reject %s, naming the path', (_, input, error) => {
    expect(meDecoder(input)).toEqual({ ok: false, error });
  });

  it('check enumerations, integer limits and optional fields', () => {
    const friend = { id: 'f', username: 'u', displayName: 'U', avatarUrl: null, isFavorite: false };
    expect(friendDecoder({ ...friend, presence: { state: 'AWAY', serverId: null, serverName: null, since: null } }).ok).toBe(false);
    expect(friendDecoder({ ...friend, presence: { state: 'IN_GAME', serverId: 's', serverName: 'Origin', since: null } }).ok).toBe(true);
    expect(pageDecoder(userRefDecoder)({ items: [], total: -1, page: 1, pageSize: 25 }).ok).toBe(false);
    expect(pageDecoder(userRefDecoder)({ items: [], total: 12, page: 1, pageSize: 25 })).toEqual({
      ok: true,
      value: { items: [], total: 12, page: 1, pageSize: 25 },
    });
    expect(launcherAppearanceDecoder({ loginImageUrl: null, loginImageFocusX: 101, loginImageFocusY: 50 }).ok).toBe(false);
    expect(tokenGrantDecoder({ accessToken: 'a', expiresIn: 900 })).toEqual({ ok: true, value: { accessToken: 'a', expiresIn: 900 } });
    expect(tokenGrantDecoder({ accessToken: 'a', expiresIn: 1.5 }).ok).toBe(false);
  });

  it('turn a malformed answer into a failure of the query', () => {
    expect(() => decodeOrThrow(userRefDecoder, { id: 1 })).toThrow(ResponseShapeError);
  });
});

describe('hasPermission', () => {
  const role = (...permissions: string[]) => ({ permissions });
  it.each([
    ['admin:* grants everything', [role('admin:*')], Permission.TICKETS_WHITELIST_HANDLE, true],
    ['a role limited to one server still counts', [role('whitelist:review')], Permission.WHITELIST_REVIEW, true],
    ['another key does not', [role('whitelist:review')], Permission.TICKETS_WHITELIST_HANDLE, false],
    ['admin:access is not admin:*', [role('admin:access')], Permission.WHITELIST_REVIEW, false],
    ['no roles, no permission', [], Permission.LAUNCHER_ACCESS, false],
  ])('%s', (_, roles, key, expected) => {
    expect(hasPermission(roles, key)).toBe(expected);
  });
});
