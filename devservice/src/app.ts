import cors from '@fastify/cors';
import Fastify, { type FastifyInstance, type FastifyReply } from 'fastify';
import { DownloadTokens } from './assets/downloadTokens.ts';
import { FaultQueue, FileRequestLog } from './assets/faults.ts';
import { fileServiceRoutes } from './assets/fileService.ts';
import { installAccessChecks } from './auth/access.ts';
import { LoginRequests } from './auth/loginRequests.ts';
import { RateLimiter } from './auth/rateLimiter.ts';
import { authRoutes } from './auth/routes.ts';
import { SessionRegistry } from './auth/sessions.ts';
import { createClock } from './clock.ts';
import { patchNoteRoutes } from './content/routes.ts';
import { type ServiceContext, authenticateUser, bearerToken, isoNow } from './context.ts';
import { ApiFailure, installErrorHandling } from './errors.ts';
import { launcherFeedRoutes } from './launcher/routes.ts';
import { ReleaseFeed } from './launcher/releaseFeed.ts';
import { mediaRoutes } from './media.ts';
import { notificationRoutes } from './notifications/routes.ts';
import { type ServiceOptions, resolveOptions } from './options.ts';
import { RealtimeHub } from './realtime/hub.ts';
import { RequestLog } from './requestLog.ts';
import { rulesRoutes } from './rules/routes.ts';
import { serverRoutes } from './servers/routes.ts';
import { shopRoutes } from './shop/routes.ts';
import { Store } from './store.ts';
import { ticketRoutes } from './tickets/routes.ts';
import { LINK_CODE_FAILURES, gameAccountRoutes } from './account/routes.ts';
import { customsRoutes } from './customs/routes.ts';
import { whitelistRoutes } from './whitelist/routes.ts';
import { controlGuard } from './testControl/guard.ts';
import { TEST_PREFIX, testControlRoutes } from './testControl/routes.ts';

export interface Service {
  app: FastifyInstance;
  ctx: ServiceContext;
}

/** Requests the general log leaves to their own logs (or to nobody). */
const UNLOGGED_PREFIXES = [TEST_PREFIX, '/files/', '/socket.io/', '/health', '/media/', '/launcher/'];

/** Builds one service instance; nothing is shared between instances. */
export function createService(given: Partial<ServiceOptions> = {}): Service {
  const options = resolveOptions(given);
  const clock = createClock();
  const sessions = new SessionRegistry(clock, options);
  let publicUrl = options.publicUrl ?? `http://localhost:${options.port}`;
  const ctx: ServiceContext = {
    options,
    clock,
    store: new Store({ seedTime: options.seedTime, packSizeFactor: options.packSizeFactor }, clock.now),
    sessions,
    loginRequests: new LoginRequests(clock, options.loginRequestTtlSeconds),
    rateLimits: {
      signIn: new RateLimiter(clock, options.rateLimit),
      token: new RateLimiter(clock, options.rateLimit),
      linkCode: new RateLimiter(clock, LINK_CODE_FAILURES),
    },
    downloads: new DownloadTokens(clock, options.downloadTokenTtlSeconds),
    faults: new FaultQueue(),
    fileRequests: new FileRequestLog(),
    realtime: new RealtimeHub((token) => sessions.authenticate(token), clock.now),
    requestLog: new RequestLog(),
    releaseFeed: new ReleaseFeed(options.updateSigningDir, () => new Date(clock.now()).toISOString()),
    publicUrl: () => publicUrl,
  };

  const app = Fastify({
    logger: options.logger,
    forceCloseConnections: true,
    bodyLimit: 1024 * 1024,
    ajv: { customOptions: { removeAdditional: false, allErrors: false } },
    // Malformed URLs and headers are refused before routing; they still get the one error body.
    frameworkErrors: (_error, _request, reply) => {
      void (reply as FastifyReply).code(400).send(new ApiFailure(400, 'invalid_request', 'Adresse de requête invalide.').body);
    },
  });
  // A POST without a body may still say it is JSON; anything else goes to the framework's guarded parser.
  const parseJson = app.getDefaultJsonParser('error', 'error');
  app.addContentTypeParser('application/json', { parseAs: 'string' }, (request, body, done) => {
    if ((body as string).trim() === '') return done(null, undefined);
    parseJson(request, body as string, done);
  });
  installErrorHandling(app);
  installAccessChecks(app, {
    user: (request) => {
      request.signedIn = authenticateUser(ctx, request);
    },
    control: controlGuard(ctx),
    public: null,
    download: null,
  });
  // A write without a body is checked as an empty object, so optional bodies can stay optional.
  app.addHook('preValidation', async (request) => {
    if (request.body === undefined && ['POST', 'PUT', 'PATCH'].includes(request.method)) request.body = {};
  });
  void app.register(cors, {
    origin: (origin, callback) => callback(null, origin !== undefined && options.allowedOrigins.includes(origin)),
    methods: ['GET', 'HEAD', 'POST', 'PUT', 'PATCH', 'DELETE'],
    allowedHeaders: ['Authorization', 'Content-Type'],
    credentials: false,
    maxAge: 600,
    strictPreflight: true,
  });

  app.addHook('onResponse', async (request, reply) => {
    if (UNLOGGED_PREFIXES.some((prefix) => request.url.startsWith(prefix))) return;
    ctx.requestLog.record({
      method: request.method,
      url: request.url,
      at: isoNow(ctx),
      authorized: bearerToken(request) !== null,
      status: reply.statusCode,
      body: request.body,
    });
  });

  app.get('/health', { config: { access: 'public' } }, async () => ({ status: 'ok' }));
  authRoutes(app, ctx);
  serverRoutes(app, ctx);
  rulesRoutes(app, ctx);
  notificationRoutes(app, ctx);
  patchNoteRoutes(app, ctx);
  ticketRoutes(app, ctx);
  shopRoutes(app, ctx);
  whitelistRoutes(app, ctx);
  customsRoutes(app, ctx);
  gameAccountRoutes(app, ctx);
  fileServiceRoutes(app, ctx);
  mediaRoutes(app);
  launcherFeedRoutes(app, ctx);
  if (options.testControl) testControlRoutes(app, ctx);

  ctx.realtime.attach(app.server);
  app.addHook('onClose', async () => {
    ctx.realtime.close();
  });
  app.addHook('onListen', async () => {
    const address = app.server.address();
    if (options.publicUrl === undefined && address && typeof address === 'object') publicUrl = `http://localhost:${address.port}`;
  });
  return { app, ctx };
}
