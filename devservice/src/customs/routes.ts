import { endpoints, type SlotRule } from '@kestrova/contracts';
import type { FastifyInstance } from 'fastify';
import { type ServiceContext, requireUser } from '../context.ts';
import { serve } from '../endpoint.ts';
import { failures } from '../errors.ts';
import type { ApplicationRecord, ServerRecord, SlotRuleRecord, UserRecord } from '../model.ts';
import { createNotification } from '../notifications/feed.ts';
import { questionnaireOf } from '../whitelist/applications.ts';
import { weekdayOf } from '../whitelist/parisTime.ts';
import { requireReviewer } from './access.ts';
import { applicantOf, decide, decisionNotice, detailOf, isToDo, summaryOf, type ReviewContext } from './review.ts';
import { checkSlotRule } from './slotRules.ts';

export function customsRoutes(app: FastifyInstance, ctx: ServiceContext): void {
  const reviewContext = (): ReviewContext => ({
    data: ctx.store.data.whitelist,
    users: ctx.store.data.users,
    servers: ctx.store.data.servers,
    gameAccountName: (userId) => ctx.store.data.gameAccounts.get(userId)?.accountName ?? null,
  });
  const reviewer = (request: Parameters<typeof requireUser>[1]) => {
    const { user } = requireUser(ctx, request);
    return { user, servers: requireReviewer(user, ctx.store.data.servers) };
  };
  // No officer reviews his own application: he would decide it and read the internal notes on it.
  const reviewableBy = (user: UserRecord, servers: readonly ServerRecord[]) => (application: ApplicationRecord) =>
    application.userId !== user.profile.id && servers.some((server) => server.id === application.serverId);
  const reviewableApplication = (user: UserRecord, servers: ServerRecord[], id: string) => {
    const application = ctx.store.data.whitelist.applications.find((a) => a.id === id);
    if (!application) throw failures.notFound('Cette candidature est introuvable.');
    if (application.userId === user.profile.id) throw failures.forbidden('Tu ne peux pas examiner ta propre candidature.');
    if (!reviewableBy(user, servers)(application)) throw failures.forbidden("Tu ne peux pas examiner les candidatures de ce serveur.");
    return application;
  };
  const ruleView = (rule: SlotRuleRecord): SlotRule => ({
    ...rule,
    serverName: ctx.store.data.servers.find((s) => s.id === rule.serverId)?.name ?? rule.serverId,
  });
  const ownRules = (user: UserRecord) => ctx.store.data.whitelist.slotRules.filter((rule) => rule.hostId === user.profile.id);

  serve(app, endpoints.customsServers, async (request) => reviewer(request).servers.map(({ id, name }) => ({ id, name })));

  serve(app, endpoints.customsApplications, async (request) => {
    const { user, servers } = reviewer(request);
    const { scope, serverId, pageSize = 25 } = request.query;
    const shown = ctx.store.data.whitelist.applications
      .filter((a) => reviewableBy(user, servers)(a) && (serverId === undefined || a.serverId === serverId))
      .filter((a) => (scope === 'todo' ? isToDo(a) : a.status !== 'NOT_STARTED'))
      .sort((a, b) => (a.submittedAt ?? '').localeCompare(b.submittedAt ?? '') || a.id.localeCompare(b.id));
    const review = reviewContext();
    return { items: shown.slice(0, pageSize).map((a) => summaryOf(review, a)), total: shown.length, page: 1, pageSize };
  });

  serve(app, endpoints.customsApplication, async (request) => {
    const { user, servers } = reviewer(request);
    return detailOf(reviewContext(), reviewableApplication(user, servers, request.params.id), ctx.clock.now());
  });

  serve(app, endpoints.decideApplication, async (request) => {
    const { user, servers } = reviewer(request);
    const application = reviewableApplication(user, servers, request.params.id);
    const decision = decide(ctx.store.data.whitelist, application, user, request.body, ctx.clock.now());
    const server = servers.find((s) => s.id === application.serverId) as ServerRecord;
    createNotification(ctx, application.userId, { type: 'WHITELIST_DECISION', ...decisionNotice(server, decision), link: `/servers/${server.slug}/whitelist` });
  });

  serve(app, endpoints.customsInterviews, async (request) => {
    const { user, servers } = reviewer(request);
    const reviewable = reviewableBy(user, servers);
    const from = Date.parse(request.query.from);
    const to = Date.parse(request.query.to);
    const { whitelist, users } = ctx.store.data;
    return whitelist.bookings
      .filter((b) => Date.parse(b.startsAt) >= from && Date.parse(b.startsAt) < to)
      .sort((a, b) => a.startsAt.localeCompare(b.startsAt))
      .flatMap((booking) => {
        const application = whitelist.applications.find((a) => a.id === booking.applicationId);
        const server = servers.find((s) => s.id === application?.serverId);
        if (!application || !server || !reviewable(application)) return [];
        const { id, slotId: _slot, applicationId, hostId: _host, remindedAt: _reminded, ...rest } = booking;
        return [{ bookingId: id, applicationId, ...rest, serverId: server.id, serverName: server.name, user: applicantOf(users.get(application.userId), application.userId) }];
      });
  });

  serve(app, endpoints.slotRules, async (request) => {
    const { user } = reviewer(request);
    return ownRules(user).map(ruleView);
  });

  serve(app, endpoints.addSlotRule, async (request) => {
    const { user, servers } = reviewer(request);
    const body = request.body;
    if (!servers.some((s) => s.id === body.serverId)) throw failures.forbidden("Tu ne peux pas ouvrir de créneaux sur ce serveur.");
    checkSlotRule(body, questionnaireOf(ctx.store.data.whitelist, body.serverId).config.slotDurationMin);
    ctx.store.data.whitelist.slotRules.push({
      id: ctx.store.newId('rule'),
      serverId: body.serverId,
      hostId: user.profile.id,
      hostName: user.profile.displayName,
      weekday: body.date === undefined ? (body.weekday as number) : weekdayOf(body.date),
      startTime: body.startTime,
      endTime: body.endTime,
      capacity: body.capacity ?? null,
      date: body.date ?? null,
      validFrom: null,
      validUntil: null,
    });
  });

  serve(app, endpoints.removeSlotRule, async (request) => {
    const { user } = reviewer(request);
    const data = ctx.store.data.whitelist;
    if (!ownRules(user).some((rule) => rule.id === request.params.id)) throw failures.notFound('Cette disponibilité est introuvable.');
    data.slotRules = data.slotRules.filter((rule) => rule.id !== request.params.id);
  });
}
