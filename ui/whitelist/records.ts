import type { Answers, InterviewBooking, InterviewSlot, WhitelistApplication, WhitelistDecision, WhitelistOverview, WhitelistQuestion } from '@kestrova/contracts';
import { applicationStatuses, bookingStatuses, decisionResults, decisionStages, questionTypes } from '@kestrova/contracts/values';
import { boolean, integer, list, nullable, oneOf, record, text, type Decoder } from '../api/decode';

export type { Answers, InterviewBooking, InterviewSlot, WhitelistApplication, WhitelistDecision, WhitelistOverview, WhitelistQuestion } from '@kestrova/contracts';

export const questionDecoder = record<WhitelistQuestion>({
  id: text,
  order: integer,
  type: oneOf(...questionTypes),
  label: text,
  helpText: nullable(text),
  required: boolean,
  minLength: nullable(integer),
  maxLength: nullable(integer),
  options: list(text),
});

/** Each answer is a text or a list of texts. */
export const answersDecoder: Decoder<Answers> = (input, path = '') => {
  if (typeof input !== 'object' || input === null || Array.isArray(input)) return { ok: false, error: `${path || '$'}: objet attendu` };
  const answers: Answers = {};
  for (const [id, value] of Object.entries(input)) {
    const decoded = typeof value === 'string' ? text(value) : list(text)(value, `${path}.${id}`);
    if (!decoded.ok) return decoded;
    answers[id] = decoded.value;
  }
  return { ok: true, value: answers };
};

export const decisionFields = {
  stage: oneOf(...decisionStages),
  result: oneOf(...decisionResults),
  publicReason: nullable(text),
  createdAt: text,
};

export const bookingDecoder = record<InterviewBooking>({
  id: text,
  slotId: text,
  startsAt: text,
  endsAt: text,
  location: nullable(text),
  status: oneOf(...bookingStatuses),
  hostName: nullable(text),
  canChange: boolean,
  changeDeadline: text,
});

const applicationDecoder = record<WhitelistApplication>({
  id: text,
  attempt: integer,
  status: oneOf(...applicationStatuses),
  submittedAt: nullable(text),
  decidedAt: nullable(text),
  retryAvailableAt: nullable(text),
  answers: answersDecoder,
  decisions: list(record<WhitelistDecision>(decisionFields)),
  booking: nullable(bookingDecoder),
  changesLeft: integer,
});

export const overviewDecoder = record<WhitelistOverview>({
  server: record({ id: text, slug: text, name: text }),
  isOpen: boolean,
  questions: list(questionDecoder),
  application: nullable(applicationDecoder),
  canStartNewAttempt: boolean,
  config: record<WhitelistOverview['config']>({
    slotDurationMin: integer,
    minBookingNoticeHours: integer,
    rescheduleLimitHours: integer,
    maxReschedules: integer,
    retryDelayDays: integer,
    interviewLocation: nullable(text),
  }),
});

export const slotListDecoder = list(record<InterviewSlot>({ id: text, startsAt: text, endsAt: text, remaining: integer, hostName: nullable(text) }));

/** An answer as read back: lists joined, nothing as a dash. */
export function answerText(answer: string | string[] | undefined, empty: string): string {
  const shown = Array.isArray(answer) ? answer.join(', ') : (answer ?? '').trim();
  return shown === '' ? empty : shown;
}
