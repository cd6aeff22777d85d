import { useQuery } from '@tanstack/react-query';
import { authorizedRequest } from '../api/client';
import { queryKeys } from '../api/queryKeys';

export type ServerStatus = 'ONLINE' | 'MAINTENANCE' | 'OFFLINE';
export type AccessType = 'WHITELIST' | 'FREE_ACCESS';

/** One server as listed by GET /servers. */
export interface ServerSummary {
  id: string;
  slug: string;
  name: string;
  tagline: string | null;
  bannerUrl: string | null;
  logoUrl: string | null;
  accessType: AccessType;
  status: ServerStatus;
  playersOnline: number;
  playersMax: number;
  isPrivate: boolean;
  playerState: { kind: string } & Record<string, unknown>;
  unreadPatchNotes: number;
}

export function fetchServerList(): Promise<ServerSummary[]> {
  return authorizedRequest<ServerSummary[]>('/servers').then((servers) => servers ?? []);
}

export function useServerList() {
  return useQuery({ queryKey: queryKeys.servers.all(), queryFn: fetchServerList });
}
