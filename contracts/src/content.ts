// Patch notes.
import { Instant, oneOf, orNull, record, Type, type Static } from './schema';
import { patchNoteTags } from './values';

export const PatchNoteTag = oneOf(patchNoteTags);
export type PatchNoteTag = Static<typeof PatchNoteTag>;

export const PatchNoteSummary = record({
  /** Used to mark the note read. */
  id: Type.String(),
  slug: Type.String(),
  title: Type.String({ minLength: 2, maxLength: 140 }),
  version: orNull(Type.String({ maxLength: 32 })),
  summary: orNull(Type.String({ maxLength: 280 })),
  coverUrl: orNull(Type.String()),
  tags: Type.Array(PatchNoteTag, { maxItems: 6 }),
  /** Null for a note about the launcher itself. */
  serverId: orNull(Type.String()),
  serverName: orNull(Type.String()),
  publishedAt: Instant,
  isRead: Type.Boolean(),
});
export type PatchNoteSummary = Static<typeof PatchNoteSummary>;

export const PatchNote = record({ ...PatchNoteSummary.properties, content: Type.String({ maxLength: 100_000 }) });
export type PatchNote = Static<typeof PatchNote>;

/** 24 notes when `pageSize` is not given. */
export const PatchNoteQuery = Type.Object({
  pageSize: Type.Optional(Type.Integer({ minimum: 1, maximum: 100 })),
  /** "launcher" for launcher notes, or a server id. */
  scope: Type.Optional(Type.String({ minLength: 1 })),
  unread: Type.Optional(Type.Literal(true)),
  /** From 1; the launcher only ever reads the first page. */
  page: Type.Optional(Type.Integer({ minimum: 1 })),
});
export type PatchNoteQuery = Static<typeof PatchNoteQuery>;

