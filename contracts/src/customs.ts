// The customs desk: reviewing applications, interviews and the officers' availability rules.
import { UserSummary } from './common';
import { Instant, oneOf, orNull, record, Type, type Static } from './schema';
import { decisionStages } from './values';
import { Answers, ApplicationStatus, BookingStatus, InterviewBooking, WhitelistDecision, WhitelistQuestion } from './whitelist';

/** A server whose applications the officer may review. */
export const CustomsServer = record({ id: Type.String(), name: Type.String() });
export type CustomsServer = Static<typeof CustomsServer>;

export const Applicant = record({ ...UserSummary.properties, discordId: Type.String() });
export type Applicant = Static<typeof Applicant>;

export const CustomsApplicationSummary = record({
  id: Type.String(),
  serverId: Type.String(),
  serverName: Type.String(),
  status: ApplicationStatus,
  attempt: Type.Integer({ minimum: 1 }),
  submittedAt: orNull(Instant),
  decidedAt: orNull(Instant),
  interviewAt: orNull(Instant),
  user: Applicant,
});
export type CustomsApplicationSummary = Static<typeof CustomsApplicationSummary>;

export const StaffDecision = record({
  ...WhitelistDecision.properties,
  internalNote: orNull(Type.String()),
  /** The deciding officer's name. */
  decidedBy: Type.String(),
});
export type StaffDecision = Static<typeof StaffDecision>;

export const CustomsApplication = record({
  ...CustomsApplicationSummary.properties,
  questions: Type.Array(WhitelistQuestion),
  answers: Answers,
  decisions: Type.Array(StaffDecision),
  booking: orNull(InterviewBooking),
  /** The applicant's linked game account. */
  gameAccountName: orNull(Type.String()),
  /** Earlier attempts on this server. */
  history: Type.Array(
    record({
      id: Type.String(),
      attempt: Type.Integer({ minimum: 1 }),
      status: ApplicationStatus,
      submittedAt: orNull(Instant),
      decisions: Type.Array(StaffDecision),
    }),
  ),
});
export type CustomsApplication = Static<typeof CustomsApplication>;

/** Texts are trimmed before their lengths are checked. */
export const DecisionRequest = record({
  stage: oneOf(decisionStages),
  result: oneOf(['APPROVED', 'REJECTED', 'NO_SHOW'] as const),
  publicReason: orNull(Type.String({ maxLength: 1000 })),
  internalNote: orNull(Type.String({ maxLength: 4000 })),
});
export type DecisionRequest = Static<typeof DecisionRequest>;

export const CustomsInterview = record({
  bookingId: Type.String(),
  applicationId: Type.String(),
  status: BookingStatus,
  startsAt: Instant,
  endsAt: Instant,
  location: orNull(Type.String()),
  serverId: Type.String(),
  serverName: Type.String(),
  hostName: orNull(Type.String()),
  user: Applicant,
});
export type CustomsInterview = Static<typeof CustomsInterview>;

const clockTime = Type.String({ pattern: '^([01][0-9]|2[0-3]):[0-5][0-9]$' });
const calendarDay = Type.String({ pattern: '^[0-9]{4}-[0-9]{2}-[0-9]{2}$' });
/** 0 is Monday, 6 Sunday. */
const weekday = Type.Integer({ minimum: 0, maximum: 6 });

export const SlotRule = record({
  id: Type.String(),
  serverId: Type.String(),
  serverName: Type.String(),
  hostId: orNull(Type.String()),
  hostName: orNull(Type.String()),
  weekday,
  startTime: clockTime,
  endTime: clockTime,
  capacity: orNull(Type.Integer()),
  /** A one-off rule for that day. */
  date: orNull(calendarDay),
  validFrom: orNull(Type.String()),
  validUntil: orNull(Type.String()),
});
export type SlotRule = Static<typeof SlotRule>;

/** Either `date` or `weekday`; the end must come after the start. */
export const SlotRuleRequest = record({
  serverId: Type.String(),
  startTime: clockTime,
  endTime: clockTime,
  date: Type.Optional(calendarDay),
  weekday: Type.Optional(weekday),
  capacity: Type.Optional(orNull(Type.Integer({ minimum: 1, maximum: 50 }))),
});
export type SlotRuleRequest = Static<typeof SlotRuleRequest>;

export const CustomsApplicationQuery = Type.Object({
  scope: oneOf(['todo', 'all'] as const),
  pageSize: Type.Optional(Type.Integer({ minimum: 1, maximum: 100 })),
  serverId: Type.Optional(Type.String()),
});
export type CustomsApplicationQuery = Static<typeof CustomsApplicationQuery>;

/** Interviews starting in [from, to). */
export const CustomsInterviewQuery = Type.Object({ from: Instant, to: Instant });
export type CustomsInterviewQuery = Static<typeof CustomsInterviewQuery>;
