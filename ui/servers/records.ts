import {
  boolean,
  integer,
  integerAtLeast,
  list,
  nullable,
  number,
  oneOf,
  record,
  text,
  type Decoded,
  type Decoder,
} from './decoders';
import type {
  AssetPack,
  ServerDetail as ContractServerDetail,
  LaunchInstruction,
  PatchNoteSummary,
  PlayerState,
  PlayerStateKind,
  RulebookRef,
  ServerAssets,
  ServerSummary,
} from '@kestrova/contracts';
import { accessTypes, serverStatuses } from '@kestrova/contracts/values';
import { patchNoteSummaryDecoder } from '../content/patchNoteApi';

export type {
  AccessType,
  AssetPack,
  LaunchInstruction,
  PlayerState,
  PlayerStateKind,
  RulebookRef,
  ServerAssets,
  ServerStatus,
  ServerSummary,
} from '@kestrova/contracts';

export const whitelistKinds = [
  'WHITELIST_REQUIRED',
  'WHITELIST_IN_REVIEW',
  'INTERVIEW_TO_SCHEDULE',
  'INTERVIEW_SCHEDULED',
  'WHITELIST_REJECTED',
] as const satisfies readonly PlayerStateKind[];

export type ServerDetail = ContractServerDetail;

const fail = (path: string, expected: string): Decoded<never> => ({ ok: false, error: `${path || '$'}: ${expected} attendu` });

const variantFields: { [K in PlayerStateKind]: Decoder<Extract<PlayerState, { kind: K }>> } = {
  READY: record({ kind: oneOf('READY') }),
  RULES_PENDING: record({ kind: oneOf('RULES_PENDING'), rulebookId: text, rulebookTitle: text, version: integer }),
  WHITELIST_REQUIRED: record({ kind: oneOf('WHITELIST_REQUIRED') }),
  WHITELIST_IN_REVIEW: record({ kind: oneOf('WHITELIST_IN_REVIEW') }),
  INTERVIEW_TO_SCHEDULE: record({ kind: oneOf('INTERVIEW_TO_SCHEDULE') }),
  INTERVIEW_SCHEDULED: record({ kind: oneOf('INTERVIEW_SCHEDULED'), at: text }),
  WHITELIST_REJECTED: record({ kind: oneOf('WHITELIST_REJECTED'), retryAvailableAt: nullable(text) }),
  MAINTENANCE: record({ kind: oneOf('MAINTENANCE'), message: nullable(text) }),
  OFFLINE: record({ kind: oneOf('OFFLINE') }),
};

/** Exactly the nine known kinds; anything else is a malformed record. */
export const playerStateDecoder: Decoder<PlayerState> = (input, path = '') => {
  const kind = typeof input === 'object' && input !== null ? (input as Record<string, unknown>).kind : undefined;
  if (typeof kind !== 'string' || !Object.hasOwn(variantFields, kind)) return fail(path ? `${path}.kind` : 'kind', 'type connu');
  return variantFields[kind as PlayerStateKind](input, path);
};

const summaryFields = {
  id: text,
  slug: text,
  name: text,
  tagline: nullable(text),
  bannerUrl: nullable(text),
  logoUrl: nullable(text),
  accessType: oneOf(...accessTypes),
  status: oneOf(...serverStatuses),
  playersOnline: integerAtLeast(0),
  playersMax: integerAtLeast(0),
  isPrivate: boolean,
  playerState: playerStateDecoder,
  unreadPatchNotes: integerAtLeast(0),
};

export const serverSummaryDecoder: Decoder<ServerSummary> = record<ServerSummary>(summaryFields);

/**
 * The list keeps every well-formed server: one malformed record (an unknown
 * player state, say) is left out instead of hiding every server.
 */
export const serverListDecoder: Decoder<ServerSummary[]> = (input, path = '') => {
  if (!Array.isArray(input)) return fail(path, 'liste');
  const servers: ServerSummary[] = [];
  for (const [index, item] of input.entries()) {
    const decoded = serverSummaryDecoder(item, `${path}[${index}]`);
    if (decoded.ok) servers.push(decoded.value);
  }
  return { ok: true, value: servers };
};

const rulebookRefDecoder = record<RulebookRef>({ id: text, title: text, version: nullable(integer), accepted: boolean });

/** A malformed note is left out; the page and the other notes still show. */
const latestNotesDecoder: Decoder<PatchNoteSummary[]> = (input, path = '') => {
  if (!Array.isArray(input)) return fail(path, 'liste');
  return { ok: true, value: input.map((item) => patchNoteSummaryDecoder(item)).flatMap((decoded) => (decoded.ok ? [decoded.value] : [])) };
};

export const serverDetailDecoder: Decoder<ServerDetail> = record<ServerDetail>({
  ...summaryFields,
  description: nullable(text),
  rulebooks: list(rulebookRefDecoder),
  latestPatchNotes: latestNotesDecoder,
});

export const launchInstructionDecoder: Decoder<LaunchInstruction> = (input, path = '') => {
  const method = typeof input === 'object' && input !== null ? (input as Record<string, unknown>).method : undefined;
  if (method === 'PROTOCOL_URL') return record({ method: oneOf('PROTOCOL_URL'), url: text })(input, path);
  if (method === 'EXECUTABLE') return record({ method: oneOf('EXECUTABLE'), target: text, args: list(text) })(input, path);
  return fail(path ? `${path}.method` : 'method', 'PROTOCOL_URL | EXECUTABLE');
};

export const serverAssetsDecoder: Decoder<ServerAssets> = record<ServerAssets>({
  packs: list(record<AssetPack>({ name: text, version: text, fileCount: integerAtLeast(0), totalBytes: number, updatedAt: text })),
  baseUrl: nullable(text),
  token: nullable(text),
  tokenExpiresAt: nullable(text),
});

