import type { FrameServer } from '../frame';

/** Slugs of the servers that bring their own skin. */
export const themedSlugs: Record<string, 'crimson'> = { origin: 'crimson', 'origin-dev': 'crimson' };

/**
 * The stored server when it still exists, else the first themed server,
 * else the first server; none while the list is empty or unknown.
 */
export function resolveActiveServer<S extends Pick<FrameServer, 'slug'>>(
  servers: readonly S[] | undefined,
  activeServerSlug: string | null,
): S | undefined {
  if (!servers || servers.length === 0) return undefined;
  return (
    servers.find((server) => server.slug === activeServerSlug) ??
    servers.find((server) => Object.hasOwn(themedSlugs, server.slug)) ??
    servers[0]
  );
}

/** The theme follows the active server, or the stored slug when the list is not known yet. */
export function themeIdFor(activeServerSlug: string | undefined, storedSlug: string | null): 'kestrova' | 'crimson' {
  const slug = activeServerSlug ?? storedSlug;
  return slug !== null && Object.hasOwn(themedSlugs, slug) ? 'crimson' : 'kestrova';
}
