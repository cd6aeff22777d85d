// Whitelist applications and interview bookings, as the applicant sees them.
import { Count, Instant, oneOf, orNull, record, Type, type Static } from './schema';
import { answerErrorCodes, applicationStatuses, bookingStatuses, decisionResults, decisionStages, questionTypes } from './values';

export const ApplicationStatus = oneOf(applicationStatuses);
export type ApplicationStatus = Static<typeof ApplicationStatus>;

export const BookingStatus = oneOf(bookingStatuses);
export type BookingStatus = Static<typeof BookingStatus>;

export const WhitelistQuestion = record({
  id: Type.String(),
  order: Type.Integer(),
  type: oneOf(questionTypes),
  label: Type.String({ minLength: 3, maxLength: 300 }),
  helpText: orNull(Type.String({ maxLength: 500 })),
  required: Type.Boolean(),
  minLength: orNull(Type.Integer()),
  maxLength: orNull(Type.Integer()),
  /** At least two for the choice types. */
  options: Type.Array(Type.String(), { maxItems: 20 }),
});
export type WhitelistQuestion = Static<typeof WhitelistQuestion>;

/** Question id to answer: text and single choice take a text, multiple choice a list. */
export const Answers = Type.Record(
  Type.String(),
  Type.Union([Type.String({ maxLength: 10_000 }), Type.Array(Type.String({ maxLength: 500 }), { maxItems: 50 })]),
);
export type Answers = Static<typeof Answers>;

export const WhitelistDecision = record({
  stage: oneOf(decisionStages),
  result: oneOf(decisionResults),
  publicReason: orNull(Type.String()),
  createdAt: Instant,
});
export type WhitelistDecision = Static<typeof WhitelistDecision>;

export const InterviewBooking = record({
  id: Type.String(),
  slotId: Type.String(),
  startsAt: Instant,
  endsAt: Instant,
  location: orNull(Type.String()),
  status: BookingStatus,
  hostName: orNull(Type.String()),
  /** Moving or cancelling is still allowed. */
  canChange: Type.Boolean(),
  changeDeadline: Instant,
});
export type InterviewBooking = Static<typeof InterviewBooking>;

export const WhitelistApplication = record({
  id: Type.String(),
  /** 1 for the first application. */
  attempt: Type.Integer({ minimum: 1 }),
  status: ApplicationStatus,
  submittedAt: orNull(Instant),
  decidedAt: orNull(Instant),
  retryAvailableAt: orNull(Instant),
  answers: Answers,
  decisions: Type.Array(WhitelistDecision),
  booking: orNull(InterviewBooking),
  /** Moves still allowed. */
  changesLeft: Count,
});
export type WhitelistApplication = Static<typeof WhitelistApplication>;

/** The answer of every whitelist call. */
export const WhitelistOverview = record({
  server: record({ id: Type.String(), slug: Type.String(), name: Type.String() }),
  /** New applications are accepted. */
  isOpen: Type.Boolean(),
  questions: Type.Array(WhitelistQuestion),
  application: orNull(WhitelistApplication),
  canStartNewAttempt: Type.Boolean(),
  config: record({
    slotDurationMin: Type.Integer(),
    minBookingNoticeHours: Type.Integer(),
    rescheduleLimitHours: Type.Integer(),
    maxReschedules: Type.Integer(),
    retryDelayDays: Type.Integer(),
    interviewLocation: orNull(Type.String()),
  }),
});
export type WhitelistOverview = Static<typeof WhitelistOverview>;

export const InterviewSlot = record({
  id: Type.String(),
  startsAt: Instant,
  endsAt: Instant,
  /** Free places. */
  remaining: Count,
  hostName: orNull(Type.String()),
});
export type InterviewSlot = Static<typeof InterviewSlot>;

/** Why one answer is refused; `limit` comes with too_short and too_long. */
export const AnswerError = record({ code: oneOf(answerErrorCodes), limit: Type.Optional(Type.Integer()) });
export type AnswerError = Static<typeof AnswerError>;

/** Question id to its refusal: the details of an `invalid_answers` failure. */
export const AnswerErrors = Type.Record(Type.String(), AnswerError);
export type AnswerErrors = Static<typeof AnswerErrors>;

export const DraftRequest = record({ answers: Answers });
export type DraftRequest = Static<typeof DraftRequest>;

export const BookingRequest = record({ slotId: Type.String({ minLength: 1 }) });
export type BookingRequest = Static<typeof BookingRequest>;
