import { createService, type Service } from './app.ts';
import type { ServiceOptions } from './options.ts';
import { keepStateIn } from './persistence/serviceState.ts';

export { createService } from './app.ts';
export type { ServiceOptions } from './options.ts';
export { USER_IDS } from './seed/users.ts';

export interface RunningService {
  /** e.g. http://localhost:41234 */
  url: string;
  port: number;
  service: Service;
  close(): Promise<void>;
}

/** Starts a service and answers once it listens. `port: 0` picks a free port. */
export async function startServer(options: Partial<ServiceOptions> = {}): Promise<RunningService> {
  const service = createService(options);
  const { stateFile, freshState } = service.ctx.options;
  if (stateFile !== undefined) await keepStateIn(service, stateFile, { fresh: freshState });
  await service.app.listen({ port: service.ctx.options.port, host: service.ctx.options.host });
  const address = service.app.server.address();
  const port = address && typeof address === 'object' ? address.port : service.ctx.options.port;
  return {
    url: service.ctx.publicUrl(),
    port,
    service,
    close: () => service.app.close(),
  };
}
