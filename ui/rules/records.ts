import { boolean, integer, list, nullable, record, text, type Decoder } from '../api/decode';

export interface RulebookVersion {
  id: string;
  version: number;
  changelog: string | null;
  publishedAt: string;
}

export interface RulebookSummary {
  id: string;
  title: string;
  serverId: string | null;
  serverName: string | null;
  currentVersion: RulebookVersion | null;
  accepted: boolean;
  acceptedAt: string | null;
}

export interface Rulebook extends RulebookSummary {
  content: string;
}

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
