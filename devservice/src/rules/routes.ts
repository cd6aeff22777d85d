import { endpoints, type RulebookSummary } from '@kestrova/contracts';
import type { FastifyInstance } from 'fastify';
import { type ServiceContext, isoNow, requireUser } from '../context.ts';
import { serve } from '../endpoint.ts';
import { ApiFailure, failures } from '../errors.ts';
import type { RulebookRecord, UserRecord } from '../model.ts';
import { acceptanceOf, canSee, currentVersion } from '../servers/playerState.ts';

const rulebookNotFound = () => failures.notFound('Ce règlement est introuvable.');

function visibleRulebooks(ctx: ServiceContext, user: UserRecord): RulebookRecord[] {
  const { rulebooks, servers } = ctx.store.data;
  return rulebooks.filter((rulebook) => {
    if (rulebook.serverId === null) return true;
    const server = servers.find((candidate) => candidate.id === rulebook.serverId);
    return server !== undefined && canSee(user, server);
  });
}

function summaryOf(ctx: ServiceContext, user: UserRecord, rulebook: RulebookRecord): RulebookSummary {
  const server = ctx.store.data.servers.find((candidate) => candidate.id === rulebook.serverId);
  const acceptance = acceptanceOf(user.profile.id, rulebook, ctx.store.data.acceptances);
  return {
    id: rulebook.id,
    title: rulebook.title,
    serverId: rulebook.serverId,
    serverName: server?.name ?? null,
    currentVersion: currentVersion(rulebook),
    accepted: acceptance !== null,
    acceptedAt: acceptance?.acceptedAt ?? null,
  };
}

export function rulesRoutes(app: FastifyInstance, ctx: ServiceContext): void {
  const findVisible = (user: UserRecord, id: string) => {
    const rulebook = visibleRulebooks(ctx, user).find((candidate) => candidate.id === id);
    if (!rulebook) throw rulebookNotFound();
    return rulebook;
  };

  serve(app, endpoints.rulebooks, async (request) => {
    const { user } = requireUser(ctx, request);
    return visibleRulebooks(ctx, user).map((rulebook) => summaryOf(ctx, user, rulebook));
  });

  serve(app, endpoints.rulebook, async (request) => {
    const { user } = requireUser(ctx, request);
    const rulebook = findVisible(user, request.params.id);
    return { ...summaryOf(ctx, user, rulebook), content: rulebook.content };
  });

  serve(app, endpoints.acceptRulebook, async (request) => {
    const { user } = requireUser(ctx, request);
    const rulebook = findVisible(user, request.params.id);
    const current = currentVersion(rulebook);
    const { versionId } = request.body;
    if (!current) throw new ApiFailure(409, 'no_published_version', "Ce règlement n'a pas encore de version publiée.");
    if (versionId !== current.id) {
      if (rulebook.versions.some((version) => version.id === versionId)) {
        throw new ApiFailure(409, 'outdated_version', 'Une nouvelle version de ce règlement a été publiée entre-temps.');
      }
      throw failures.notFound('Cette version du règlement est introuvable.');
    }
    const data = ctx.store.data;
    const userId = user.profile.id;
    // Accepting again keeps the first acceptance date of this version.
    if (!acceptanceOf(userId, rulebook, data.acceptances)) {
      data.acceptances = data.acceptances.filter((a) => !(a.userId === userId && a.rulebookId === rulebook.id));
      data.acceptances.push({ userId, rulebookId: rulebook.id, versionId, acceptedAt: isoNow(ctx) });
    }
  });
}
