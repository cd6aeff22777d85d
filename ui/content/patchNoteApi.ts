import { useQuery, useQueryClient } from '@tanstack/react-query';
import { useEffect, useRef } from 'react';
import type { PatchNote, PatchNoteSummary, PatchNoteTag } from '@kestrova/contracts';
import { patchNoteTags } from '@kestrova/contracts/values';
import { isNotFound } from '../api/apiError';
import { authorizedRequest } from '../api/client';
import { decodeOrThrow, integer, nullable, record, text, type Decoded, type Decoder } from '../api/decode';
import { queryKeys } from '../api/queryKeys';
import { queryString } from '../api/queryString';

export type { PatchNote, PatchNoteSummary, PatchNoteTag };

export interface PatchNoteList {
  items: PatchNoteSummary[];
  total: number;
}

/** The list query as sent, in the service's parameter order; also the cache key. */
export interface PatchNoteQuery {
  pageSize: number;
  scope?: string;
  unread?: true;
}

const tags: Decoder<PatchNoteTag[]> = (input) => ({
  ok: true,
  // An unknown tag is left out rather than hiding the note.
  value: Array.isArray(input) ? input.filter((tag): tag is PatchNoteTag => (patchNoteTags as readonly unknown[]).includes(tag)) : [],
});

const isRead: Decoder<boolean> = (input) => ({ ok: true, value: input === true });

const summaryFields = {
  id: text,
  slug: text,
  title: text,
  version: nullable(text),
  summary: nullable(text),
  coverUrl: nullable(text),
  tags,
  serverId: nullable(text),
  serverName: nullable(text),
  publishedAt: text,
  isRead,
};

export const patchNoteSummaryDecoder = record<PatchNoteSummary>(summaryFields);
export const patchNoteDecoder = record<PatchNote>({ ...summaryFields, content: text });

/** A malformed item is left out; the rest of the list still shows. */
export const patchNoteListDecoder: Decoder<PatchNoteList> = (input, path = '') => {
  const page = record<{ total: number }>({ total: integer })(input, path);
  if (!page.ok) return page;
  const items = (input as { items?: unknown }).items;
  if (!Array.isArray(items)) return { ok: false, error: `${path || '$'}.items: liste attendu` } satisfies Decoded<never>;
  const kept = items.map((item) => patchNoteSummaryDecoder(item)).flatMap((decoded) => (decoded.ok ? [decoded.value] : []));
  return { ok: true, value: { items: kept, total: page.value.total } };
};

export function patchNoteQuery(pageSize: number, scope?: string, unread = false): PatchNoteQuery {
  return { pageSize, ...(scope === undefined ? {} : { scope }), ...(unread ? { unread: true as const } : {}) };
}

export async function fetchPatchNotes(query: PatchNoteQuery): Promise<PatchNoteList> {
  const search = queryString([
    ['pageSize', query.pageSize],
    ['scope', query.scope],
    ['unread', query.unread],
  ]);
  return decodeOrThrow(patchNoteListDecoder, await authorizedRequest<unknown>(`/patch-notes${search}`));
}

export function usePatchNotes(query: PatchNoteQuery) {
  return useQuery({ queryKey: queryKeys.patchNotes.list({ ...query }), queryFn: () => fetchPatchNotes(query) });
}

export function usePatchNote(slug: string) {
  return useQuery({
    queryKey: queryKeys.patchNotes.detail(slug),
    queryFn: async () => decodeOrThrow(patchNoteDecoder, await authorizedRequest<unknown>(`/patch-notes/${encodeURIComponent(slug)}`)),
    // An unknown note stays unknown: no second try on 404.
    retry: (failures, error) => failures < 1 && !isNotFound(error),
  });
}

/** A cached page of notes, or one note, with the note of this id read. */
function markedRead(cached: unknown, id: string): unknown {
  if (typeof cached !== 'object' || cached === null) return cached;
  const record = cached as { id?: unknown; items?: unknown };
  if (Array.isArray(record.items)) {
    return { ...record, items: record.items.map((item: { id?: unknown }) => (item?.id === id ? { ...item, isRead: true } : item)) };
  }
  return record.id === id ? { ...record, isRead: true } : cached;
}

/**
 * Marks the note on screen read, once per note while the page stays open: a
 * refetch that still answers "unread" (it raced the read call) sends nothing
 * more, and a failed call waits for the next opening of the note.
 */
export function useMarkNoteRead(note: Pick<PatchNoteSummary, 'id' | 'isRead'> | undefined) {
  const queryClient = useQueryClient();
  const sent = useRef(new Set<string>());
  const id = note?.id;
  const unread = note !== undefined && !note.isRead;
  useEffect(() => {
    if (!unread || id === undefined || sent.current.has(id)) return;
    sent.current.add(id);
    authorizedRequest(`/patch-notes/${encodeURIComponent(id)}/read`, { method: 'POST' }).then(
      () => {
        // Cached lists show it read at once; going back to one must not flash the old badge.
        queryClient.setQueriesData({ queryKey: queryKeys.patchNotes.all() }, (cached: unknown) => markedRead(cached, id));
        return Promise.all([
          queryClient.invalidateQueries({ queryKey: queryKeys.patchNotes.all() }),
          // The servers' unread counts follow.
          queryClient.invalidateQueries({ queryKey: queryKeys.servers.all() }),
        ]);
      },
      () => undefined,
    );
  }, [id, unread, queryClient]);
}
