import { applicationStatuses, notificationTypes, patchNoteTags, realtimeEventNames, type ApplicationStatus, type NotificationType, type RealtimeEventName, type RealtimePayloads } from '@kestrova/contracts';
import type { FastifyInstance } from 'fastify';
import type { FileFault } from '../assets/faults.ts';
import { packSummary, publishPack } from '../assets/packs.ts';
import { type ServiceContext, isoNow } from '../context.ts';
import { ApiFailure, failures } from '../errors.ts';
import { randomToken } from '../crypto.ts';
import { sampleAnswers } from '../seed/whitelist.ts';
import { linkCode, sendInterviewReminders } from '../whitelist/reminders.ts';
import { createNotification } from '../notifications/feed.ts';
import { publishNote, type NoteDraft } from '../content/patchNotes.ts';
import { shopControlRoutes } from '../shop/routes.ts';
import { packKey } from '../store.ts';
import { releaseFaults, type ReleaseDraft } from '../launcher/releaseFeed.ts';

export const TEST_PREFIX = '/__test';

const userIdBody = { type: 'object', required: ['userId'], properties: { userId: { type: 'string' } } } as const;

const faultSchema = {
  type: 'object',
  additionalProperties: false,
  properties: {
    status: { type: 'integer', minimum: 400, maximum: 599 },
    delayMs: { type: 'integer', minimum: 0, maximum: 120000 },
    cutBytes: { type: 'integer', minimum: 1 },
    abortAfterBytes: { type: 'integer', minimum: 0 },
    corrupt: { type: 'boolean' },
    stall: { type: 'boolean' },
    pathContains: { type: 'string' },
    serverId: { type: 'string' },
    pack: { type: 'string' },
    times: { type: 'integer', minimum: 1 },
  },
} as const;

/** Resets everything an instance holds: data, sessions, tokens, faults, logs, connections and the clock. */
export function resetService(ctx: ServiceContext, seedTime?: string): void {
  ctx.clock.reset();
  ctx.store.reset(seedTime);
  ctx.sessions.clear();
  ctx.loginRequests.clear();
  ctx.rateLimits.signIn.clear();
  ctx.rateLimits.token.clear();
  ctx.rateLimits.linkCode.clear();
  ctx.downloads.clear();
  ctx.faults.clear();
  ctx.fileRequests.clear();
  ctx.requestLog.clear();
  ctx.realtime.disconnectAll();
  ctx.realtime.clearEvents();
  ctx.releaseFeed.reset();
}

/** Routes that let end-to-end suites drive the service. Registered only when started for tests, each behind the control token. */
export function testControlRoutes(root: FastifyInstance, ctx: ServiceContext): void {
  void root.register(async (app) => {
    app.addHook('onRoute', (route) => {
      route.config = { ...route.config, access: 'control' };
    });
    controlRoutes(app, ctx);
  });
}

function controlRoutes(app: FastifyInstance, ctx: ServiceContext): void {
  const knownUser = (userId: string) => {
    const user = ctx.store.data.users.get(userId);
    if (!user) throw failures.notFound('Utilisateur inconnu.');
    return user;
  };

  app.post<{ Body: { seedTime?: string } | undefined }>(`${TEST_PREFIX}/reset`, {
    schema: { body: { type: 'object', properties: { seedTime: { type: 'string', format: 'date-time' } } } },
  }, async (request, reply) => {
    resetService(ctx, request.body?.seedTime);
    return reply.code(204).send();
  });

  app.post<{ Body: { seconds: number } }>(`${TEST_PREFIX}/clock/advance`, {
    schema: { body: { type: 'object', required: ['seconds'], properties: { seconds: { type: 'number', minimum: 0 } } } },
  }, async (request) => {
    ctx.clock.advance(request.body.seconds * 1000);
    return { now: isoNow(ctx) };
  });

  app.post<{ Body: { userId: string } }>(`${TEST_PREFIX}/sessions`, { schema: { body: userIdBody } }, async (request) => {
    const user = knownUser(request.body.userId);
    return ctx.sessions.openSession(user.profile.id);
  });

  app.post<{ Body: { userId?: string } | undefined }>(`${TEST_PREFIX}/tokens/expire-access`, async (request) => ({
    expired: ctx.sessions.expireAccessTokens(request.body?.userId),
  }));

  app.post<{ Body: { userId: string; event: RealtimeEventName; payload: unknown } }>(`${TEST_PREFIX}/realtime/emit`, {
    schema: {
      body: {
        type: 'object',
        required: ['userId', 'event', 'payload'],
        properties: { userId: { type: 'string' }, event: { type: 'string', enum: realtimeEventNames }, payload: {} },
      },
    },
  }, async (request) => {
    const { userId, event, payload } = request.body;
    // Test runs may push any payload, malformed ones included, to see how clients take them.
    return { delivered: ctx.realtime.emitToUser(knownUser(userId).profile.id, event, payload as RealtimePayloads[typeof event]) };
  });

  app.get(`${TEST_PREFIX}/realtime/events`, async () => ctx.realtime.events());
  app.delete(`${TEST_PREFIX}/realtime/events`, async (_request, reply) => {
    ctx.realtime.clearEvents();
    return reply.code(204).send();
  });
  app.get(`${TEST_PREFIX}/realtime/connections`, async () => ctx.realtime.connections());

  app.post<{ Body: { userId: string; type: NotificationType; title: string; body?: string | null; link?: string | null } }>(
    `${TEST_PREFIX}/notifications`,
    {
      schema: {
        body: {
          type: 'object',
          required: ['userId', 'type', 'title'],
          properties: {
            userId: { type: 'string' },
            type: { type: 'string', enum: notificationTypes },
            title: { type: 'string', minLength: 1, maxLength: 200 },
            body: { type: ['string', 'null'], maxLength: 1000 },
            link: { type: ['string', 'null'], maxLength: 300 },
          },
        },
      },
    },
    async (request, reply) => {
      const { userId, ...draft } = request.body;
      return reply.code(201).send(createNotification(ctx, knownUser(userId).profile.id, draft));
    },
  );

  app.post<{ Params: { id: string }; Body: { content?: string; changelog?: string | null; notify?: boolean } | undefined }>(
    `${TEST_PREFIX}/rules/:id/publish`,
    {
      schema: {
        body: {
          type: 'object',
          properties: {
            content: { type: 'string', maxLength: 100000 },
            changelog: { type: ['string', 'null'], maxLength: 1000 },
            notify: { type: 'boolean' },
          },
        },
      },
    },
    async (request, reply) => {
      const rulebook = ctx.store.data.rulebooks.find((candidate) => candidate.id === request.params.id);
      if (!rulebook) throw failures.notFound('Ce règlement est introuvable.');
      const number = (rulebook.versions.at(-1)?.version ?? 0) + 1;
      const version = {
        id: `${ctx.store.newId('rbv')}-${rulebook.id}-${number}`,
        version: number,
        changelog: request.body?.changelog ?? null,
        publishedAt: isoNow(ctx),
      };
      rulebook.versions.push(version);
      if (request.body?.content !== undefined) rulebook.content = request.body.content;
      if (request.body?.notify ?? true) {
        const readers = new Set(ctx.store.data.acceptances.filter((a) => a.rulebookId === rulebook.id).map((a) => a.userId));
        for (const userId of readers) {
          createNotification(ctx, userId, {
            type: 'RULES_UPDATE',
            title: `Nouvelle version : ${rulebook.title}`,
            body: `La version ${number} est publiée. Accepte-la pour continuer à jouer.`,
            link: `/rules/${rulebook.id}`,
          });
        }
      }
      return reply.code(201).send(version);
    },
  );

  app.post<{ Body: NoteDraft & { notify?: boolean } }>(
    `${TEST_PREFIX}/patch-notes`,
    {
      schema: {
        body: {
          type: 'object',
          required: ['title'],
          additionalProperties: false,
          properties: {
            title: { type: 'string', minLength: 2, maxLength: 140 },
            slug: { type: 'string', pattern: '^[a-z0-9-]+$', maxLength: 120 },
            version: { type: ['string', 'null'], maxLength: 32 },
            summary: { type: ['string', 'null'], maxLength: 280 },
            coverUrl: { type: ['string', 'null'] },
            tags: { type: 'array', maxItems: 6, items: { type: 'string', enum: patchNoteTags } },
            serverId: { type: ['string', 'null'] },
            content: { type: 'string', maxLength: 100000 },
            notify: { type: 'boolean' },
          },
        },
      },
    },
    async (request, reply) => {
      const { notify = true, ...draft } = request.body;
      if (draft.serverId && !ctx.store.data.servers.some((server) => server.id === draft.serverId)) throw failures.notFound('Serveur inconnu.');
      if (draft.slug && ctx.store.data.patchNotes.some((note) => note.slug === draft.slug)) {
        throw new ApiFailure(400, 'invalid_request', 'Une patch note porte déjà ce nom.');
      }
      const note = publishNote(ctx, draft, (userId, published) => {
        if (!notify) return;
        const server = ctx.store.data.servers.find((candidate) => candidate.id === published.serverId);
        createNotification(ctx, userId, {
          type: 'PATCH_NOTE',
          title: `${server?.name ?? 'Launcher'} — ${published.title}`,
          body: published.summary,
          link: `/patch-notes/${published.slug}`,
        });
      });
      return reply.code(201).send(note);
    },
  );

  app.post<{ Params: { serverId: string; pack: string }; Body: { changeFiles?: number; addFiles?: number } | undefined }>(
    `${TEST_PREFIX}/packs/:serverId/:pack/publish`,
    {
      schema: {
        body: {
          type: 'object',
          properties: { changeFiles: { type: 'integer', minimum: 0 }, addFiles: { type: 'integer', minimum: 0, maximum: 1000 } },
        },
      },
    },
    async (request, reply) => {
      const key = packKey(request.params.serverId, request.params.pack);
      const pack = ctx.store.data.packs.get(key);
      if (!pack) throw failures.notFound('Ce pack de ressources est introuvable.');
      const next = publishPack(pack, { changeFiles: request.body?.changeFiles ?? 1, addFiles: request.body?.addFiles ?? 0 }, isoNow(ctx));
      ctx.store.data.packs.set(key, next);
      return reply.code(201).send(packSummary(next));
    },
  );

  app.post<{ Body: FileFault | { faults: FileFault[] } }>(`${TEST_PREFIX}/files/faults`, {
    schema: {
      body: {
        oneOf: [
          { type: 'object', required: ['faults'], additionalProperties: false, properties: { faults: { type: 'array', items: faultSchema } } },
          faultSchema,
        ],
      },
    },
  }, async (request, reply) => {
    const body = request.body;
    const faults = 'faults' in body ? body.faults : [body];
    for (const fault of faults) {
      if (!fault.status && !fault.delayMs && !fault.cutBytes && fault.abortAfterBytes === undefined && !fault.corrupt && !fault.stall) {
        throw new ApiFailure(400, 'invalid_request', 'Une panne doit préciser au moins un effet.');
      }
      ctx.faults.add(fault);
    }
    return reply.code(201).send(ctx.faults.pending());
  });
  app.get(`${TEST_PREFIX}/files/faults`, async () => ctx.faults.pending());
  app.delete(`${TEST_PREFIX}/files/faults`, async (_request, reply) => {
    ctx.faults.clear();
    return reply.code(204).send();
  });
  app.get(`${TEST_PREFIX}/files/requests`, async () => ctx.fileRequests.list());
  app.delete(`${TEST_PREFIX}/files/requests`, async (_request, reply) => {
    ctx.fileRequests.clear();
    return reply.code(204).send();
  });
  app.post(`${TEST_PREFIX}/files/expire-tokens`, async () => ({ expired: ctx.downloads.expireAll() }));

  app.patch<{ Params: { id: string }; Body: { status?: 'ONLINE' | 'MAINTENANCE' | 'OFFLINE'; maintenanceMessage?: string | null; playersOnline?: number } }>(
    `${TEST_PREFIX}/servers/:id`,
    {
      schema: {
        body: {
          type: 'object',
          additionalProperties: false,
          properties: {
            status: { type: 'string', enum: ['ONLINE', 'MAINTENANCE', 'OFFLINE'] },
            maintenanceMessage: { type: ['string', 'null'], maxLength: 280 },
            playersOnline: { type: 'integer', minimum: 0, maximum: 10000 },
          },
        },
      },
    },
    async (request) => {
      const server = ctx.store.data.servers.find((candidate) => candidate.id === request.params.id);
      if (!server) throw failures.notFound("Ce serveur n'existe pas.");
      Object.assign(server, request.body);
      return { id: server.id, status: server.status, maintenanceMessage: server.maintenanceMessage, playersOnline: server.playersOnline };
    },
  );

  app.put<{ Body: { userId: string; serverId: string; status: ApplicationStatus | 'NONE'; retryAvailableAt?: string | null } }>(
    `${TEST_PREFIX}/whitelist`,
    {
      schema: {
        body: {
          type: 'object',
          required: ['userId', 'serverId', 'status'],
          properties: {
            userId: { type: 'string' },
            serverId: { type: 'string' },
            // A scheduled interview needs a slot: book one through the player's calls instead.
            status: { type: 'string', enum: ['NONE', ...applicationStatuses.filter((status) => status !== 'INTERVIEW_SCHEDULED')] },
            retryAvailableAt: { type: ['string', 'null'], format: 'date-time' },
          },
        },
      },
    },
    async (request, reply) => {
      const { userId, serverId, status, retryAvailableAt = null } = request.body;
      knownUser(userId);
      const whitelist = ctx.store.data.whitelist;
      whitelist.applications = whitelist.applications.filter((a) => !(a.userId === userId && a.serverId === serverId));
      if (status !== 'NONE') {
        whitelist.applications.push({
          id: ctx.store.newId('app'),
          userId,
          serverId,
          attempt: 1,
          status,
          answers: status === 'NOT_STARTED' ? {} : sampleAnswers(serverId),
          submittedAt: status === 'NOT_STARTED' ? null : isoNow(ctx),
          decidedAt: null,
          retryAvailableAt,
          decisions: [],
          bookingId: null,
          moves: 0,
        });
      }
      return reply.code(204).send();
    },
  );

  /** A game server's link code, as shown to a player joining with an unlinked game account. */
  app.post<{ Body: { accountName: string; accountId?: string; ttlSeconds?: number } }>(`${TEST_PREFIX}/game-account/codes`, {
    schema: {
      body: {
        type: 'object',
        required: ['accountName'],
        properties: {
          accountName: { type: 'string', minLength: 1, maxLength: 64 },
          accountId: { type: 'string', minLength: 1, maxLength: 64 },
          ttlSeconds: { type: 'integer', minimum: 1, maximum: 86400 },
        },
      },
    },
  }, async (request, reply) => {
    const { accountName, accountId = `nw-${randomToken(6)}`, ttlSeconds = 600 } = request.body;
    const code = linkCode();
    const expiresAt = ctx.clock.now() + ttlSeconds * 1000;
    ctx.store.data.linkCodes.set(code, { accountId, accountName, expiresAt });
    return reply.code(201).send({ code, accountId, expiresAt: new Date(expiresAt).toISOString() });
  });

  /** Sends the reminders of interviews starting within a day, once per booking. */
  app.post(`${TEST_PREFIX}/whitelist/reminders`, async () => ({ sent: sendInterviewReminders(ctx) }));

  app.put<{ Body: { loginImageUrl: string | null; loginImageFocusX: number; loginImageFocusY: number } }>(`${TEST_PREFIX}/appearance`, {
    schema: {
      body: {
        type: 'object',
        required: ['loginImageUrl', 'loginImageFocusX', 'loginImageFocusY'],
        properties: {
          loginImageUrl: { type: ['string', 'null'], maxLength: 2000 },
          loginImageFocusX: { type: 'integer', minimum: 0, maximum: 100 },
          loginImageFocusY: { type: 'integer', minimum: 0, maximum: 100 },
        },
      },
    },
  }, async (request) => {
    ctx.store.data.appearance = request.body;
    return request.body;
  });

  app.get(`${TEST_PREFIX}/requests`, async () => ctx.requestLog.list());
  app.delete(`${TEST_PREFIX}/requests`, async (_request, reply) => {
    ctx.requestLog.clear();
    return reply.code(204).send();
  });

  shopControlRoutes(app, ctx, TEST_PREFIX);

  // Publishes a launcher release on the feed: a given package, signed with the development key.
  app.post<{ Body: ReleaseDraft }>(`${TEST_PREFIX}/launcher-release`, {
    schema: {
      body: {
        type: 'object',
        required: ['version'],
        anyOf: [{ required: ['debPath'] }, { required: ['windowsInstallerPath'] }],
        additionalProperties: false,
        properties: {
          version: { type: 'string', pattern: '^[0-9A-Za-z.+-]+$' },
          debPath: { type: 'string', minLength: 1 },
          windowsInstallerPath: { type: 'string', minLength: 1 },
          notes: { type: 'string' },
          fault: { type: 'string', enum: [...releaseFaults] },
        },
      },
    },
  }, async (request) => {
    const published = ctx.releaseFeed.publish(request.body);
    const urls = Object.fromEntries(
      published.artefacts.map((artefact) => [artefact.target, `${ctx.publicUrl()}/launcher/files/${artefact.fileName}`]),
    );
    const url = Object.values(urls)[0];
    return { version: published.version, url, urls, fault: published.fault };
  });
}
