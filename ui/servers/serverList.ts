import { useQuery } from '@tanstack/react-query';
import { isNotFound } from '../api/apiError';
import { authorizedRequest } from '../api/client';
import { decodeOrThrow } from '../api/decode';
import { queryKeys } from '../api/queryKeys';
import { serverDetailDecoder, serverListDecoder, type ServerDetail, type ServerSummary } from './records';

export type { AccessType, PlayerState, ServerStatus, ServerSummary } from './records';

export async function fetchServerList(): Promise<ServerSummary[]> {
  return decodeOrThrow(serverListDecoder, (await authorizedRequest<unknown>('/servers')) ?? []);
}

export function useServerList() {
  return useQuery({ queryKey: queryKeys.servers.all(), queryFn: fetchServerList });
}

export async function fetchServerDetail(slug: string): Promise<ServerDetail> {
  return decodeOrThrow(serverDetailDecoder, await authorizedRequest<unknown>(`/servers/${encodeURIComponent(slug)}`));
}

export function useServerDetail(slug: string) {
  return useQuery({
    queryKey: queryKeys.servers.detail(slug),
    queryFn: () => fetchServerDetail(slug),
    // An unknown server stays unknown: no second try on 404.
    retry: (failures, error) => failures < 1 && !isNotFound(error),
  });
}
