import { useQuery } from '@tanstack/react-query';
import { queryKeys } from '../../api/queryKeys';
import type { Friend, FriendRequest, PresenceState } from '../../api/records';

// There is no friends service yet: a fixed sample list stands in for it, with
// a short delay so the loading states are exercised like real requests.

const minutesAgo = (minutes: number) => new Date(Date.now() - minutes * 60_000).toISOString();

// Servers of the stand-in service, so the sample shows friends in game on real cards.
const originRp = { id: 'srv-origin', name: 'Origin RP' };
const horizon = { id: 'srv-horizon', name: 'Horizon' };

function friend(
  id: string,
  displayName: string,
  username: string,
  state: PresenceState,
  isFavorite = false,
  server: { id: string; name: string } | null = null,
): Friend {
  return {
    id,
    username,
    displayName,
    avatarUrl: null,
    isFavorite,
    presence: { state, serverId: server?.id ?? null, serverName: server?.name ?? null, since: minutesAgo(42) },
  };
}

export function sampleFriends(): Friend[] {
  return [
    friend('f1', 'Maëlys Tanaka', 'maelys', 'IN_GAME', true, originRp),
    friend('f2', 'Hugo Renard', 'hugo_rnd', 'ONLINE', true),
    friend('f3', 'Sacha Morel', 'sacha-m', 'OFFLINE', true),
    friend('f4', 'Inès Laurent', 'ines.l', 'IN_GAME', false, originRp),
    friend('f5', 'Noah Perrin', 'noahp', 'ONLINE'),
    friend('f6', 'Lina Girard', 'lina_g', 'IN_GAME', false, horizon),
    friend('f7', 'Théo Fontaine', 'theof', 'OFFLINE'),
    friend('f8', 'Camille Roux', 'camroux', 'OFFLINE'),
    friend('f9', 'Yanis Benali', 'yanis', 'ONLINE'),
  ];
}

export function sampleFriendRequests(): FriendRequest[] {
  return [
    { id: 'r1', username: 'zoe_vx', displayName: 'Zoé Vasseur', avatarUrl: null, sentAt: minutesAgo(25) },
    { id: 'r2', username: 'kenji', displayName: 'Kenji Moreau', avatarUrl: null, sentAt: minutesAgo(60 * 26) },
  ];
}

const after = <T>(ms: number, make: () => T) => new Promise<T>((resolve) => setTimeout(() => resolve(make()), ms));

export function useFriends() {
  return useQuery({ queryKey: queryKeys.friends.all(), queryFn: () => after(600, sampleFriends) });
}

export function useFriendRequests() {
  return useQuery({ queryKey: queryKeys.friendRequests.all(), queryFn: () => after(300, sampleFriendRequests) });
}
