import { endpoints } from '@kestrova/contracts';
import type { FastifyInstance } from 'fastify';
import { type ServiceContext, requireUser } from '../context.ts';
import { serve } from '../endpoint.ts';
import { failures } from '../errors.ts';
import { coverRoutes } from './covers.ts';
import { listNotes, markNoteRead, noteOf, visibleNotes } from './patchNotes.ts';

const noteNotFound = () => failures.notFound("Cette patch note n'existe pas ou n'est plus disponible.");

export function patchNoteRoutes(app: FastifyInstance, ctx: ServiceContext): void {
  serve(app, endpoints.patchNotes, async (request) => {
    const { user } = requireUser(ctx, request);
    return listNotes(ctx, user, request.query);
  });

  serve(app, endpoints.patchNote, async (request) => {
    const { user } = requireUser(ctx, request);
    const note = visibleNotes(ctx, user).find((candidate) => candidate.slug === request.params.slug);
    if (!note) throw noteNotFound();
    return noteOf(ctx, user, note);
  });

  serve(app, endpoints.readPatchNote, async (request) => {
    const { user } = requireUser(ctx, request);
    const note = visibleNotes(ctx, user).find((candidate) => candidate.id === request.params.id);
    if (!note) throw noteNotFound();
    markNoteRead(ctx, user, note.id);
  });

  coverRoutes(app);
}
