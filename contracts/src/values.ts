// The fixed vocabularies of the API as plain values. This module imports nothing, so the
// interface can bundle these lists without the schema library; the schemas are built from them.

/** Permission keys carried by roles; "admin:*" grants every permission. */
export const Permission = {
  LAUNCHER_ACCESS: 'launcher:access',
  WHITELIST_APPLY: 'whitelist:apply',
  WHITELIST_REVIEW: 'whitelist:review',
  WHITELIST_INTERVIEW: 'whitelist:interview',
  WHITELIST_SLOTS_MANAGE_OWN: 'whitelist:slots:manage-own',
  TICKETS_WHITELIST_HANDLE: 'tickets:whitelist:handle',
  ADMIN_ACCESS: 'admin:access',
  ADMIN_ALL: 'admin:*',
} as const;

export type PermissionKey = (typeof Permission)[keyof typeof Permission];

/** Events the service pushes over the realtime channel; clients only listen. */
export const realtimeEvents = {
  NOTIFICATION_NEW: 'notification:new',
  NOTIFICATION_READ: 'notification:read',
  ORDER_UPDATED: 'order:updated',
  WALLET_UPDATED: 'wallet:updated',
  TICKET_UPDATED: 'ticket:updated',
} as const;

export type RealtimeEventName = (typeof realtimeEvents)[keyof typeof realtimeEvents];

export const realtimeEventNames = Object.values(realtimeEvents) as RealtimeEventName[];

/** Codes of the error body (`error`) that the service answers with. */
export const serviceErrorCodes = [
  // the request itself
  'invalid_request',
  'invalid_json',
  'payload_too_large',
  'unsupported_media_type',
  'rate_limited',
  // credentials
  'unauthorized',
  'invalid_token',
  'token_expired',
  'invalid_grant',
  'invalid_refresh_token',
  'refresh_token_reused',
  'forbidden',
  // resources and their rules
  'not_found',
  'invalid_cursor',
  'no_published_version',
  'outdated_version',
  'invalid_answers',
  'server_unavailable',
  'rules_pending',
  'whitelist_required',
  'order_not_pending',
  'applications_closed',
  'application_locked',
  'invalid_application_state',
  'slot_unavailable',
  'booking_deadline_passed',
  'too_many_reschedules',
  'retry_not_available',
  'decision_conflict',
  'invalid_slot_rule',
  'invalid_link_code',
  // the service's own failures; injected_failure is a failure simulated for tests
  'internal_error',
  'injected_failure',
] as const;

export type ServiceErrorCode = (typeof serviceErrorCodes)[number];

/** Codes a client gives a failure that carried no error body of the service. */
export const clientErrorCodes = ['network_error', 'http_error'] as const;

export type ClientErrorCode = (typeof clientErrorCodes)[number];

/** Codes the sign-in redirect can carry back in its `error` query key. */
export const signInErrorCodes = ['cancelled', 'expired', 'discord_error', 'banned', 'forbidden', 'invalid_request'] as const;

export type SignInErrorCode = (typeof signInErrorCodes)[number];

export const serverStatuses = ['ONLINE', 'MAINTENANCE', 'OFFLINE'] as const;
export const accessTypes = ['WHITELIST', 'FREE_ACCESS'] as const;
export const presenceStates = ['OFFLINE', 'ONLINE', 'IN_GAME'] as const;

export const notificationTypes = [
  'FRIEND_REQUEST',
  'FRIEND_ONLINE',
  'WHITELIST_DECISION',
  'INTERVIEW_REMINDER',
  'TICKET_REPLY',
  'PATCH_NOTE',
  'RULES_UPDATE',
  'ORDER_PAID',
  'ANNOUNCEMENT',
] as const;

export const notificationFilters = ['all', 'unread'] as const;

/** Whitelist application statuses, in process order. */
export const applicationStatuses = [
  'NOT_STARTED',
  'QUESTIONNAIRE_SUBMITTED',
  'QUESTIONNAIRE_REJECTED',
  'INTERVIEW_TO_SCHEDULE',
  'INTERVIEW_SCHEDULED',
  'ACCEPTED',
  'REJECTED',
] as const;

export const questionTypes = ['SHORT_TEXT', 'LONG_TEXT', 'SINGLE_CHOICE', 'MULTIPLE_CHOICE'] as const;
export const decisionStages = ['QUESTIONNAIRE', 'INTERVIEW'] as const;
export const decisionResults = ['APPROVED', 'REJECTED'] as const;
export const bookingStatuses = ['BOOKED', 'CANCELLED', 'RESCHEDULED', 'COMPLETED', 'NO_SHOW'] as const;
export const answerErrorCodes = ['required', 'too_short', 'too_long', 'invalid_option', 'single_choice_only', 'wrong_type'] as const;
export type AnswerErrorCode = (typeof answerErrorCodes)[number];

export const patchNoteTags = ['FEATURE', 'FIX', 'BALANCE', 'CONTENT', 'EVENT', 'TECHNICAL'] as const;

/** The first three are the active statuses; the other two make up the history. */
export const ticketStatuses = ['OPEN', 'WAITING_PLAYER', 'IN_PROGRESS', 'RESOLVED', 'CLOSED'] as const;

export const orderStatuses = ['PENDING', 'PAID', 'FAILED', 'CANCELLED', 'REFUNDED'] as const;
export const walletTransactionTypes = ['PACK_PURCHASE', 'SPEND', 'SPEND_REFUND', 'PACK_REFUND', 'ADJUSTMENT'] as const;
