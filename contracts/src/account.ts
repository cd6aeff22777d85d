// The link between the community account and the game account.
import { Instant, orNull, record, Type, type Static } from './schema';

export const GameAccount = record({
  accountId: Type.String(),
  accountName: Type.String(),
  linkedAt: Instant,
  lastSeenAt: orNull(Instant),
});
export type GameAccount = Static<typeof GameAccount>;

/** `account` is null when no game account is linked. */
export const GameAccountAnswer = record({ account: orNull(GameAccount) });
export type GameAccountAnswer = Static<typeof GameAccountAnswer>;

/** Trimmed and upper-cased by the service, then six characters of A–Z and 0–9. */
export const LinkGameAccountRequest = record({ code: Type.String({ minLength: 1, maxLength: 32 }) });
export type LinkGameAccountRequest = Static<typeof LinkGameAccountRequest>;
