import type { FastifyInstance, FastifyReply } from 'fastify';
import type { Socket } from 'node:net';
import { setTimeout as sleep } from 'node:timers/promises';
import { type ServiceContext, isoNow } from '../context.ts';
import { ApiFailure, failures, orThrow } from '../errors.ts';
import { packKey } from '../store.ts';
import { corrupted, type FileFault, type FileRequestTarget } from './faults.ts';

export const FILES_PREFIX = '/files/';

/** Reads `/files/<serverId>/<pack>/<percent-encoded path>` from the raw URL, segment by segment. */
export function parseFileUrl(url: string): FileRequestTarget | null {
  const path = url.split('?')[0];
  if (!path.startsWith(FILES_PREFIX)) return null;
  const segments = path.slice(FILES_PREFIX.length).split('/');
  if (segments.length < 3 || segments.some((segment) => segment === '')) return null;
  try {
    const decoded = segments.map((segment) => decodeURIComponent(segment));
    // Separators are sent as they are; an encoded "/" inside a segment names no file.
    if (decoded.some((segment) => segment.includes('/'))) return null;
    const [serverId, pack, ...rest] = decoded;
    return { serverId, pack, path: rest.join('/') };
  } catch {
    return null;
  }
}

function injectedFailure(status: number): ApiFailure {
  return new ApiFailure(status, 'injected_failure', 'Panne simulée du service de fichiers.');
}

/**
 * The per-server file service: each pack file behind the server's download token, with the
 * faults queued by the test control applied to matching requests.
 */
export function fileServiceRoutes(app: FastifyInstance, ctx: ServiceContext): void {
  const heldOpen = new Set<Socket>();
  app.addHook('onClose', async () => {
    for (const socket of heldOpen) socket.destroy();
  });

  const log = (target: FileRequestTarget, status: number, fault: FileFault | null) =>
    ctx.fileRequests.record({ ...target, status, fault, at: isoNow(ctx) });

  /** Answers with a head announcing the whole file, then misbehaves on the connection itself. */
  const misbehave = (reply: FastifyReply, content: Buffer, sent: number, hold: boolean) => {
    void reply.hijack();
    const raw = reply.raw;
    raw.writeHead(200, { 'content-type': 'application/octet-stream', 'content-length': String(content.length) });
    raw.write(content.subarray(0, Math.min(sent, content.length)));
    const socket = raw.socket;
    if (!socket) return;
    if (hold) {
      heldOpen.add(socket);
      socket.once('close', () => heldOpen.delete(socket));
    } else {
      // Let the partial body reach the client before the connection drops.
      setTimeout(() => socket.destroy(), 20);
    }
  };

  app.get('/files/*', { config: { access: 'download' } }, async (request, reply) => {
    const target = parseFileUrl(request.url);
    if (!target) throw failures.notFound('Fichier introuvable.');
    try {
      orThrow(ctx.downloads.check(request.headers.authorization, target.serverId));
    } catch (error) {
      if (error instanceof ApiFailure) log(target, error.status, null);
      throw error;
    }
    const file = ctx.store.data.packs.get(packKey(target.serverId, target.pack))?.byPath.get(target.path);
    if (!file) {
      log(target, 404, null);
      throw failures.notFound('Fichier introuvable.');
    }
    const fault = ctx.faults.take(target);
    if (fault?.delayMs) await sleep(fault.delayMs);
    if (fault?.status) {
      log(target, fault.status, fault);
      throw injectedFailure(fault.status);
    }
    log(target, 200, fault);
    if (fault?.stall) return misbehave(reply, file.content, Math.floor(file.content.length / 2), true);
    if (fault?.abortAfterBytes !== undefined) return misbehave(reply, file.content, fault.abortAfterBytes, false);
    let body = file.content;
    if (fault?.cutBytes) body = body.subarray(0, Math.max(0, body.length - fault.cutBytes));
    if (fault?.corrupt) body = corrupted(body);
    return reply.header('content-type', 'application/octet-stream').header('cache-control', 'no-store').send(body);
  });
}
