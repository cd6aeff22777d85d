import type { Page, PatchNote, PatchNoteSummary } from '@kestrova/contracts';
import type { ServiceContext } from '../context.ts';
import type { ServerRecord, UserRecord } from '../model.ts';
import type { PatchNoteRecord } from '../seed/patchNotes.ts';
import { canSee } from '../servers/playerState.ts';

export const LAUNCHER_SCOPE = 'launcher';
const DEFAULT_PAGE_SIZE = 24;

export interface PatchNoteFilter {
  /** "launcher", a server id, or every note when absent. */
  scope?: string;
  unread?: boolean;
  pageSize?: number;
  page?: number;
}

function readsOf(ctx: ServiceContext, userId: string): Set<string> {
  const reads = ctx.store.data.patchNoteReads;
  let set = reads.get(userId);
  if (!set) {
    set = new Set();
    reads.set(userId, set);
  }
  return set;
}

/** Launcher notes, and the notes of every server the user may see; newest first. */
export function visibleNotes(ctx: ServiceContext, user: UserRecord): PatchNoteRecord[] {
  const servers = new Map(ctx.store.data.servers.map((server) => [server.id, server]));
  return ctx.store.data.patchNotes
    .filter((note) => {
      if (note.serverId === null) return true;
      const server = servers.get(note.serverId);
      return server !== undefined && canSee(user, server);
    })
    .sort((a, b) => b.publishedAt.localeCompare(a.publishedAt) || b.id.localeCompare(a.id));
}

/** Paths of the seed point at the service itself, wherever it listens. */
function resolveMedia(ctx: ServiceContext, url: string | null): string | null {
  return url !== null && url.startsWith('/') ? `${ctx.publicUrl()}${url}` : url;
}

export function summaryOf(ctx: ServiceContext, user: UserRecord, note: PatchNoteRecord): PatchNoteSummary {
  const server = note.serverId === null ? undefined : ctx.store.data.servers.find((candidate) => candidate.id === note.serverId);
  return {
    id: note.id,
    slug: note.slug,
    title: note.title,
    version: note.version,
    summary: note.summary,
    coverUrl: resolveMedia(ctx, note.coverUrl),
    tags: [...note.tags],
    serverId: note.serverId,
    serverName: server?.name ?? null,
    publishedAt: note.publishedAt,
    isRead: readsOf(ctx, user.profile.id).has(note.id),
  };
}

export function noteOf(ctx: ServiceContext, user: UserRecord, note: PatchNoteRecord): PatchNote {
  const content = note.content.replaceAll('](/media/', `](${ctx.publicUrl()}/media/`);
  return { ...summaryOf(ctx, user, note), content };
}

export function listNotes(ctx: ServiceContext, user: UserRecord, filter: PatchNoteFilter): Page<PatchNoteSummary> {
  const reads = readsOf(ctx, user.profile.id);
  const scope = filter.scope === LAUNCHER_SCOPE ? null : filter.scope;
  const matching = visibleNotes(ctx, user).filter(
    (note) => (filter.scope === undefined || note.serverId === scope) && (!filter.unread || !reads.has(note.id)),
  );
  const pageSize = filter.pageSize ?? DEFAULT_PAGE_SIZE;
  const page = filter.page ?? 1;
  const start = (page - 1) * pageSize;
  return {
    items: matching.slice(start, start + pageSize).map((note) => summaryOf(ctx, user, note)),
    total: matching.length,
    page,
    pageSize,
  };
}

export function markNoteRead(ctx: ServiceContext, user: UserRecord, noteId: string): void {
  readsOf(ctx, user.profile.id).add(noteId);
}

export function unreadCountOf(ctx: ServiceContext, user: UserRecord, server: ServerRecord): number {
  const reads = readsOf(ctx, user.profile.id);
  return ctx.store.data.patchNotes.filter((note) => note.serverId === server.id && !reads.has(note.id)).length;
}

export function latestNotesOf(ctx: ServiceContext, user: UserRecord, server: ServerRecord, count = 3): PatchNoteSummary[] {
  return listNotes(ctx, user, { scope: server.id, pageSize: count }).items;
}

export interface NoteDraft extends Partial<Omit<PatchNoteRecord, 'id' | 'publishedAt' | 'title'>> {
  title: string;
}

function slugOf(title: string): string {
  return title
    .normalize('NFD')
    .replace(/[\u0300-\u036f]/g, '')
    .toLowerCase()
    .replace(/[^a-z0-9]+/g, '-')
    .replace(/^-|-$/g, '');
}

/** Publishes a note now and tells every player who may read it, as the community's editors do. */
export function publishNote(ctx: ServiceContext, draft: NoteDraft, notify: (userId: string, note: PatchNoteRecord) => void): PatchNoteRecord {
  const id = ctx.store.newId('pn');
  const note: PatchNoteRecord = {
    id,
    slug: draft.slug ?? `${slugOf(draft.title) || 'note'}-${id}`,
    title: draft.title,
    version: draft.version ?? null,
    summary: draft.summary ?? null,
    coverUrl: draft.coverUrl ?? null,
    tags: draft.tags ?? [],
    serverId: draft.serverId ?? null,
    publishedAt: new Date(ctx.clock.now()).toISOString(),
    content: draft.content ?? '',
  };
  ctx.store.data.patchNotes.unshift(note);
  const server = ctx.store.data.servers.find((candidate) => candidate.id === note.serverId);
  for (const user of ctx.store.data.users.values()) {
    if (server === undefined || canSee(user, server)) notify(user.profile.id, note);
  }
  return note;
}
