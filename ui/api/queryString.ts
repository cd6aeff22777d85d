export type QueryValue = string | number | boolean | null | undefined;

/**
 * Form-encoded query string in the caller's key order; absent values are left
 * out. Returns "" or a text starting with "?".
 */
export function queryString(params: ReadonlyArray<readonly [string, QueryValue]> | Record<string, QueryValue>): string {
  const entries = Array.isArray(params) ? params : Object.entries(params);
  const search = new URLSearchParams();
  for (const [key, value] of entries) {
    if (value === undefined || value === null) continue;
    search.append(key, String(value));
  }
  const text = search.toString();
  return text ? `?${text}` : '';
}

/** For slugs and ids taken from the page location before they go into a path. */
export function pathSegment(value: string): string {
  return encodeURIComponent(value);
}
