import { ApiFailure } from './errors.ts';

/** Cursors name the last item handed out; items added later at the head do not move the next page. */
const encodeCursor = (id: string) => Buffer.from(id).toString('base64url');
const decodeCursor = (cursor: string) => Buffer.from(cursor, 'base64url').toString();

/** One page of a list kept newest first, after the item the cursor names. */
export function cursorPage<T extends { id: string }>(list: readonly T[], cursor: string | undefined, limit: number): { items: T[]; nextCursor: string | null } {
  let start = 0;
  if (cursor !== undefined) {
    const index = list.findIndex((item) => item.id === decodeCursor(cursor));
    if (index < 0) throw new ApiFailure(400, 'invalid_cursor', 'Curseur de pagination invalide.');
    start = index + 1;
  }
  const items = list.slice(start, start + limit);
  const hasMore = start + limit < list.length;
  return { items, nextCursor: hasMore && items.length > 0 ? encodeCursor(items[items.length - 1].id) : null };
}
