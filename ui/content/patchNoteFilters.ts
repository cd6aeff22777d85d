/** One button of the list's toolbar: what it asks the service for. */
export interface NoteFilter {
  key: string;
  label: string;
  scope?: string;
  unread: boolean;
}

export const LAUNCHER_SCOPE = 'launcher';

/** "All", "Unread", "Launcher", then one filter per server, in the list's order. */
export function noteFilters(
  servers: readonly { id: string; name: string }[],
  t: (key: string) => string,
): NoteFilter[] {
  return [
    { key: 'all', label: t('patchNotes.all'), unread: false },
    { key: 'unread', label: t('patchNotes.unread'), unread: true },
    { key: LAUNCHER_SCOPE, label: t('patchNotes.launcher'), scope: LAUNCHER_SCOPE, unread: false },
    ...servers.map((server) => ({ key: `server:${server.id}`, label: server.name, scope: server.id, unread: false })),
  ];
}

/** Pressed when it asks for the same scope and both or neither ask for unread notes. */
export function isPressed(filter: NoteFilter, current: { scope?: string; unread: boolean }): boolean {
  return filter.scope === current.scope && filter.unread === current.unread;
}

/** The current filter lives in the address, so going back to the list keeps it. */
export function filterFromSearch(search: URLSearchParams): { scope?: string; unread: boolean } {
  const scope = search.get('scope');
  return { ...(scope ? { scope } : {}), unread: search.get('unread') === 'true' };
}

export function searchOfFilter(filter: Pick<NoteFilter, 'scope' | 'unread'>): Record<string, string> {
  return { ...(filter.scope ? { scope: filter.scope } : {}), ...(filter.unread ? { unread: 'true' } : {}) };
}
