import { endpoints, Permission } from '@kestrova/contracts';
import type { FastifyInstance } from 'fastify';
import { type ServiceContext, requireUser } from '../context.ts';
import { serve } from '../endpoint.ts';
import { failures } from '../errors.ts';
import { visibleServer } from '../servers/routes.ts';
import { ApplicationDesk, bookableSlots, overviewOf } from './applications.ts';
import { remainingPlaces } from './slots.ts';

type Request = Parameters<typeof requireUser>[1] & { params: { serverId: string } };

export function whitelistRoutes(app: FastifyInstance, ctx: ServiceContext): void {
  const subject = (request: Request) => {
    const { user } = requireUser(ctx, request);
    const server = visibleServer(ctx, user, (candidate) => candidate.id === request.params.serverId);
    if (server.accessType !== 'WHITELIST') throw failures.notFound("Ce serveur n'a pas de whitelist.");
    return { user, server };
  };
  const overview = (request: Request) => {
    const { user, server } = subject(request);
    return overviewOf(ctx.store.data.whitelist, user.profile.id, server, ctx.clock.now());
  };
  /** Runs a player's step on their application and answers the overview after it. */
  const step = (request: Request, act: (desk: ApplicationDesk, userId: string, serverId: string) => void) => {
    const { user, server } = subject(request);
    const allowed = user.roles.some((role) => role.permissions.includes(Permission.WHITELIST_APPLY) || role.permissions.includes(Permission.ADMIN_ALL));
    if (!allowed) throw failures.forbidden("Tu n'as pas le droit de candidater.");
    act(new ApplicationDesk(ctx.store.data.whitelist, (prefix) => ctx.store.newId(prefix), ctx.clock.now()), user.profile.id, server.id);
    return overview(request);
  };

  serve(app, endpoints.whitelist, async (request) => overview(request));

  serve(app, endpoints.interviewSlots, async (request) => {
    const { server } = subject(request);
    const data = ctx.store.data.whitelist;
    return bookableSlots(data, server.id, ctx.clock.now()).map((slot) => ({
      id: slot.id,
      startsAt: new Date(slot.startsAt).toISOString(),
      endsAt: new Date(slot.endsAt).toISOString(),
      remaining: remainingPlaces(slot, data.bookings),
      hostName: slot.hostName,
    }));
  });

  serve(app, endpoints.saveDraft, async (request) => step(request, (desk, userId, serverId) => desk.saveDraft(userId, serverId, request.body.answers)));
  serve(app, endpoints.submitApplication, async (request) => step(request, (desk, userId, serverId) => desk.submit(userId, serverId)));
  serve(app, endpoints.restartApplication, async (request) => step(request, (desk, userId, serverId) => desk.restart(userId, serverId)));
  serve(app, endpoints.bookInterview, async (request) => step(request, (desk, userId, serverId) => desk.book(userId, serverId, request.body.slotId)));
  serve(app, endpoints.moveInterview, async (request) => step(request, (desk, userId, serverId) => desk.move(userId, serverId, request.body.slotId)));
  serve(app, endpoints.cancelInterview, async (request) => step(request, (desk, userId, serverId) => desk.cancel(userId, serverId)));
}
