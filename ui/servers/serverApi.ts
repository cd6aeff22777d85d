import { authorizedRequest } from '../api/client';
import { decodeOrThrow } from '../api/decode';
import { launchInstructionDecoder, serverAssetsDecoder, type LaunchInstruction, type ServerAssets } from './records';

export async function fetchServerAssets(serverId: string): Promise<ServerAssets> {
  return decodeOrThrow(serverAssetsDecoder, await authorizedRequest<unknown>(`/servers/${encodeURIComponent(serverId)}/assets`));
}

export async function requestLaunch(serverId: string): Promise<LaunchInstruction> {
  return decodeOrThrow(
    launchInstructionDecoder,
    await authorizedRequest<unknown>(`/servers/${encodeURIComponent(serverId)}/launch`, { method: 'POST' }),
  );
}
