// Rulebooks and their acceptance.
import { Instant, orNull, record, Type, type Static } from './schema';

export const RulebookVersion = record({
  id: Type.String(),
  version: Type.Integer(),
  changelog: orNull(Type.String({ maxLength: 1000 })),
  publishedAt: Instant,
});
export type RulebookVersion = Static<typeof RulebookVersion>;

export const RulebookSummary = record({
  id: Type.String(),
  title: Type.String(),
  /** Null for the general rulebook. */
  serverId: orNull(Type.String()),
  serverName: orNull(Type.String()),
  /** Null while nothing is published. */
  currentVersion: orNull(RulebookVersion),
  /** The current version is accepted. */
  accepted: Type.Boolean(),
  acceptedAt: orNull(Instant),
});
export type RulebookSummary = Static<typeof RulebookSummary>;

export const Rulebook = record({ ...RulebookSummary.properties, content: Type.String({ maxLength: 100_000 }) });
export type Rulebook = Static<typeof Rulebook>;

/** Names the version being accepted; a newer one published meanwhile is refused as `outdated_version`. */
export const AcceptRulesRequest = record({ versionId: Type.String({ minLength: 1, maxLength: 64 }) });
export type AcceptRulesRequest = Static<typeof AcceptRulesRequest>;
