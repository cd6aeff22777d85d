import type { Rulebook, RulebookSummary, RulebookVersion } from '@kestrova/contracts';
import { boolean, integer, list, nullable, record, text, type Decoder } from '../api/decode';

export type { Rulebook, RulebookSummary, RulebookVersion } from '@kestrova/contracts';

const versionDecoder = record<RulebookVersion>({ id: text, version: integer, changelog: nullable(text), publishedAt: text });

const summaryFields = {
  id: text,
  title: text,
  serverId: nullable(text),
  serverName: nullable(text),
  currentVersion: nullable(versionDecoder),
  accepted: boolean,
  acceptedAt: nullable(text),
};

export const rulebookListDecoder: Decoder<RulebookSummary[]> = list(record<RulebookSummary>(summaryFields));
export const rulebookDecoder: Decoder<Rulebook> = record<Rulebook>({ ...summaryFields, content: text });
