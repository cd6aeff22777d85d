import { endpoints, type ServerDetail, type ServerSummary } from '@kestrova/contracts';
import type { FastifyInstance } from 'fastify';
import { manifestOf, packSummary, type Pack } from '../assets/packs.ts';
import { type ServiceContext, requireUser } from '../context.ts';
import { serve } from '../endpoint.ts';
import { ApiFailure, failures } from '../errors.ts';
import { latestNotesOf, unreadCountOf } from '../content/patchNotes.ts';
import type { ServerRecord, UserRecord } from '../model.ts';
import { packKey } from '../store.ts';
import { acceptanceOf, canSee, currentVersion, playerStateOf, rulebooksOf } from './playerState.ts';

const serverNotFound = () => failures.notFound("Ce serveur n'existe pas ou n'est plus disponible.");

export function visibleServer(ctx: ServiceContext, user: UserRecord, match: (server: ServerRecord) => boolean): ServerRecord {
  const server = ctx.store.data.servers.find((candidate) => match(candidate) && canSee(user, candidate));
  if (!server) throw serverNotFound();
  return server;
}

export function packsOf(ctx: ServiceContext, server: ServerRecord): Pack[] {
  return server.packs.flatMap((layout) => ctx.store.data.packs.get(packKey(server.id, layout.name)) ?? []);
}

function summaryOf(ctx: ServiceContext, user: UserRecord, server: ServerRecord): ServerSummary {
  return {
    id: server.id,
    slug: server.slug,
    name: server.name,
    tagline: server.tagline,
    bannerUrl: server.bannerUrl,
    logoUrl: server.logoUrl,
    accessType: server.accessType,
    status: server.status,
    playersOnline: server.playersOnline,
    playersMax: server.playersMax,
    isPrivate: server.isPrivate,
    playerState: playerStateOf(user, server, ctx.store.data),
    unreadPatchNotes: unreadCountOf(ctx, user, server),
  };
}

function detailOf(ctx: ServiceContext, user: UserRecord, server: ServerRecord): ServerDetail {
  const { rulebooks, acceptances } = ctx.store.data;
  return {
    ...summaryOf(ctx, user, server),
    description: server.description,
    rulebooks: rulebooksOf(server, rulebooks).map((rulebook) => ({
      id: rulebook.id,
      title: rulebook.title,
      version: currentVersion(rulebook)?.version ?? null,
      accepted: acceptanceOf(user.profile.id, rulebook, acceptances) !== null,
    })),
    latestPatchNotes: latestNotesOf(ctx, user, server),
  };
}

const launchRefusals: Record<string, () => ApiFailure> = {
  MAINTENANCE: () => new ApiFailure(409, 'server_unavailable', 'Ce serveur est en maintenance.'),
  OFFLINE: () => new ApiFailure(409, 'server_unavailable', 'Ce serveur est hors ligne.'),
  RULES_PENDING: () => new ApiFailure(403, 'rules_pending', 'Accepte le règlement avant de rejoindre ce serveur.'),
};
const whitelistRefusal = () => new ApiFailure(403, 'whitelist_required', "Ta candidature doit être acceptée avant de rejoindre ce serveur.");

export function serverRoutes(app: FastifyInstance, ctx: ServiceContext): void {
  serve(app, endpoints.servers, async (request) => {
    const { user } = requireUser(ctx, request);
    return ctx.store.data.servers.filter((server) => canSee(user, server)).map((server) => summaryOf(ctx, user, server));
  });

  serve(app, endpoints.server, async (request) => {
    const { user } = requireUser(ctx, request);
    const server = visibleServer(ctx, user, (candidate) => candidate.slug === request.params.slug);
    return detailOf(ctx, user, server);
  });

  serve(app, endpoints.launch, async (request) => {
    const { user } = requireUser(ctx, request);
    const server = visibleServer(ctx, user, (candidate) => candidate.id === request.params.id);
    const state = playerStateOf(user, server, ctx.store.data);
    if (state.kind !== 'READY') throw (launchRefusals[state.kind] ?? whitelistRefusal)();
    return server.launch;
  });

  serve(app, endpoints.serverAssets, async (request) => {
    const { user } = requireUser(ctx, request);
    const server = visibleServer(ctx, user, (candidate) => candidate.id === request.params.id);
    const packs = packsOf(ctx, server);
    if (packs.length === 0) return { packs: [], baseUrl: null, token: null, tokenExpiresAt: null };
    const grant = ctx.downloads.issue(server.id, user.profile.id);
    return {
      packs: packs.map(packSummary),
      baseUrl: `${ctx.publicUrl()}/files/${encodeURIComponent(server.id)}`,
      token: grant.token,
      tokenExpiresAt: grant.expiresAt,
    };
  });

  serve(app, endpoints.manifest, async (request, reply) => {
    const { user } = requireUser(ctx, request);
    const server = visibleServer(ctx, user, (candidate) => candidate.id === request.params.serverId);
    const pack = ctx.store.data.packs.get(packKey(server.id, request.params.pack));
    if (!pack) throw failures.notFound('Ce pack de ressources est introuvable.');
    void reply.header('cache-control', 'no-store');
    return manifestOf(pack);
  });
}
