import type { Friend, PresenceState } from '../../api/records';

/** Display name contains the query ignoring case, or the user name contains it. */
export function matchesFriendQuery(friend: Pick<Friend, 'displayName' | 'username'>, query: string): boolean {
  const needle = query.trim().toLowerCase();
  if (needle === '') return true;
  return friend.displayName.toLowerCase().includes(needle) || friend.username.includes(needle);
}

const presenceRank: Record<PresenceState, number> = { IN_GAME: 0, ONLINE: 1, OFFLINE: 2 };

/** In game first, then online, then offline; by display name within each. */
export function sortFriends(friends: readonly Friend[], locale: string): Friend[] {
  const collator = new Intl.Collator(locale);
  return [...friends].sort(
    (a, b) => presenceRank[a.presence.state] - presenceRank[b.presence.state] || collator.compare(a.displayName, b.displayName),
  );
}
