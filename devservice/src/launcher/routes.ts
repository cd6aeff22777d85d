import { Readable } from 'node:stream';
import type { FastifyInstance } from 'fastify';
import type { ServiceContext } from '../context.ts';
import { failures } from '../errors.ts';

/** The download host's part the launcher reads: the release manifest and the artefacts. */
export function launcherFeedRoutes(app: FastifyInstance, ctx: ServiceContext): void {
  app.get('/launcher/latest.json', { config: { access: 'public' } }, async (_request, reply) =>
    reply.header('cache-control', 'no-store').send(ctx.releaseFeed.manifest(ctx.publicUrl())),
  );

  app.get<{ Params: { name: string } }>('/launcher/files/:name', { config: { access: 'public' } }, async (request, reply) => {
    const artefact = ctx.releaseFeed.artefact(request.params.name);
    if (!artefact) throw failures.notFound('Fichier inconnu.');
    reply.type('application/vnd.debian.binary-package');
    if (!artefact.endless) return reply.send(artefact.bytes);
    // No announced length, and more bytes for as long as the client reads.
    const block = Buffer.alloc(64 * 1024, 0x4b);
    return reply.send(
      new Readable({
        read() {
          this.push(block);
        },
      }),
    );
  });
}
