import type { PatchNote, PatchNoteSummary } from './patchNoteApi';

/** A summary as the service answers it; fields override the defaults. */
export function noteFixture(slug: string, fields: Partial<PatchNote> = {}): PatchNote {
  return {
    id: `pn-${slug}`,
    slug,
    title: `Note ${slug}`,
    version: null,
    summary: null,
    coverUrl: null,
    tags: [],
    serverId: 's1',
    serverName: 'Origin',
    publishedAt: new Date(Date.now() - 2 * 3600_000).toISOString(),
    isRead: false,
    content: '',
    ...fields,
  };
}

export function pageOf(items: PatchNoteSummary[]) {
  return { items, total: items.length, page: 1, pageSize: items.length || 1 };
}
