/** Events the service pushes, and what each carries; the interface only listens. */
export { realtimeEvents, type RealtimeEventName } from '@kestrova/contracts/values';
export type { RealtimePayloads } from '@kestrova/contracts';
