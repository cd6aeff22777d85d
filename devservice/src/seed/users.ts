import type { Role } from '@kestrova/contracts';
import type { UserRecord } from '../model.ts';

export const USER_IDS = {
  player: 'usr-lina',
  officer: 'usr-hugo',
  admin: 'usr-camille',
  banned: 'usr-theo',
  visitor: 'usr-maelle',
} as const;

const player: Role = {
  id: 'rol-joueur',
  roleKey: 'player',
  roleName: 'Joueur',
  permissions: ['launcher:access', 'whitelist:apply'],
  serverId: null,
  serverName: null,
};

function seedRole(id: string, base: Role): Role {
  return { ...base, id, permissions: [...base.permissions] };
}

export function seedUsers(): UserRecord[] {
  return [
    {
      profile: {
        id: USER_IDS.player,
        discordId: '412795301864210433',
        username: 'lina.moreau',
        displayName: 'Lina Moreau',
        avatarUrl: null,
        locale: 'fr',
      },
      roles: [seedRole('asg-lina-1', player)],
      banned: false,
    },
    {
      profile: {
        id: USER_IDS.officer,
        discordId: '298114762038517760',
        username: 'hugo_douane',
        displayName: 'Hugo Bernard',
        avatarUrl: null,
        locale: 'fr',
      },
      roles: [
        seedRole('asg-hugo-1', player),
        {
          id: 'asg-hugo-2',
          roleKey: 'customs-officer',
          roleName: 'Douanier',
          permissions: ['whitelist:review', 'whitelist:interview', 'whitelist:slots:manage-own', 'tickets:whitelist:handle'],
          serverId: 'srv-origin',
          serverName: 'Origin RP',
        },
      ],
      banned: false,
    },
    {
      profile: {
        id: USER_IDS.admin,
        discordId: '187650923471839232',
        username: 'camille.rx',
        displayName: 'Camille Roux',
        avatarUrl: null,
        locale: 'fr',
      },
      roles: [
        seedRole('asg-camille-1', player),
        {
          id: 'asg-camille-2',
          roleKey: 'admin',
          roleName: 'Administratrice',
          permissions: ['admin:*'],
          serverId: null,
          serverName: null,
        },
      ],
      banned: false,
    },
    {
      profile: {
        id: USER_IDS.banned,
        discordId: '530077418260119553',
        username: 'theo.fraude',
        displayName: 'Théo Lambert',
        avatarUrl: null,
        locale: 'fr',
      },
      roles: [seedRole('asg-theo-1', player)],
      banned: true,
    },
    {
      profile: {
        id: USER_IDS.visitor,
        discordId: '604318827715264512',
        username: 'maelle.v',
        displayName: 'Maëlle Vidal',
        avatarUrl: null,
        locale: 'en',
      },
      // Member of the Discord guild without the launcher permission: sign-in refuses her.
      roles: [],
      banned: false,
    },
  ];
}
