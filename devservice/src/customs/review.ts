import type { Applicant, CustomsApplication, CustomsApplicationSummary, DecisionRequest, StaffDecision } from '@kestrova/contracts';
import { ApiFailure, failures } from '../errors.ts';
import type { ApplicationRecord, DecisionRecord, ServerRecord, UserRecord, WhitelistData } from '../model.ts';
import { applicationsOf, bookingOf, bookingView, DAY, questionnaireOf } from '../whitelist/applications.ts';

export function applicantOf(user: UserRecord | undefined, userId: string): Applicant {
  const profile = user?.profile;
  return {
    id: userId,
    username: profile?.username ?? userId,
    displayName: profile?.displayName ?? userId,
    avatarUrl: profile?.avatarUrl ?? null,
    discordId: profile?.discordId ?? '',
  };
}

const staffDecision = ({ decidedById: _by, ...decision }: DecisionRecord): StaffDecision => decision;

export interface ReviewContext {
  data: WhitelistData;
  users: ReadonlyMap<string, UserRecord>;
  servers: readonly ServerRecord[];
  gameAccountName: (userId: string) => string | null;
}

export function summaryOf(review: ReviewContext, application: ApplicationRecord): CustomsApplicationSummary {
  const booking = bookingOf(review.data, application);
  return {
    id: application.id,
    serverId: application.serverId,
    serverName: review.servers.find((s) => s.id === application.serverId)?.name ?? application.serverId,
    status: application.status,
    attempt: application.attempt,
    submittedAt: application.submittedAt,
    decidedAt: application.decidedAt,
    interviewAt: booking?.status === 'BOOKED' ? booking.startsAt : null,
    user: applicantOf(review.users.get(application.userId), application.userId),
  };
}

export function detailOf(review: ReviewContext, application: ApplicationRecord, now: number): CustomsApplication {
  const questionnaire = questionnaireOf(review.data, application.serverId);
  const booking = bookingOf(review.data, application);
  const earlier = applicationsOf(review.data, application.userId, application.serverId).filter((a) => a.attempt < application.attempt);
  return {
    ...summaryOf(review, application),
    questions: [...questionnaire.questions].sort((a, b) => a.order - b.order),
    answers: application.answers,
    decisions: application.decisions.map(staffDecision),
    booking: booking ? bookingView(booking, questionnaire, now) : null,
    gameAccountName: review.gameAccountName(application.userId),
    history: earlier.reverse().map((a) => ({ id: a.id, attempt: a.attempt, status: a.status, submittedAt: a.submittedAt, decisions: a.decisions.map(staffDecision) })),
  };
}

/** Applications that wait for an officer, the oldest first. */
export function isToDo(application: ApplicationRecord): boolean {
  return application.status === 'QUESTIONNAIRE_SUBMITTED' || application.status === 'INTERVIEW_SCHEDULED';
}

const stageOpenIn = { QUESTIONNAIRE_SUBMITTED: 'QUESTIONNAIRE', INTERVIEW_SCHEDULED: 'INTERVIEW' } as const;

const trimmedOrNull = (text: string | null) => (text === null || text.trim() === '' ? null : text.trim());

/**
 * Records an officer's decision on the stage the application is in. A decision on any other
 * stage (one another officer has just decided, for instance) is refused, so only one wins.
 */
export function decide(data: WhitelistData, application: ApplicationRecord, officer: UserRecord, request: DecisionRequest, now: number): DecisionRecord {
  const open = stageOpenIn[application.status as keyof typeof stageOpenIn];
  if (open !== request.stage) {
    throw new ApiFailure(409, 'decision_conflict', 'Cette étape de la candidature a déjà été décidée ou ne peut pas encore l\u2019être.');
  }
  if (request.result === 'NO_SHOW' && request.stage !== 'INTERVIEW') {
    throw failures.invalidRequest([{ field: 'body.result', problem: "l'absence ne concerne que l'entretien" }]);
  }
  const publicReason = trimmedOrNull(request.publicReason);
  const internalNote = trimmedOrNull(request.internalNote);
  if ((publicReason?.length ?? 0) > 1000 || (internalNote?.length ?? 0) > 4000) throw failures.invalidRequest();
  const at = new Date(now).toISOString();
  const approved = request.result === 'APPROVED';
  const decision: DecisionRecord = {
    stage: request.stage,
    // A no-show ends the attempt like a refusal; the booking keeps the difference.
    result: approved ? 'APPROVED' : 'REJECTED',
    publicReason,
    internalNote,
    createdAt: at,
    decidedBy: officer.profile.displayName,
    decidedById: officer.profile.id,
  };
  application.decisions.push(decision);
  application.decidedAt = at;
  if (request.stage === 'INTERVIEW') {
    const booking = bookingOf(data, application);
    if (booking) booking.status = request.result === 'NO_SHOW' ? 'NO_SHOW' : 'COMPLETED';
  }
  if (approved) {
    application.status = request.stage === 'QUESTIONNAIRE' ? 'INTERVIEW_TO_SCHEDULE' : 'ACCEPTED';
  } else {
    application.status = request.stage === 'QUESTIONNAIRE' ? 'QUESTIONNAIRE_REJECTED' : 'REJECTED';
    application.retryAvailableAt = new Date(now + questionnaireOf(data, application.serverId).config.retryDelayDays * DAY).toISOString();
  }
  return decision;
}

/** The notification the applicant gets for a decision. */
export function decisionNotice(server: ServerRecord, decision: DecisionRecord): { title: string; body: string | null } {
  if (decision.stage === 'QUESTIONNAIRE') {
    return decision.result === 'APPROVED'
      ? { title: `Whitelist ${server.name} : questionnaire accepté`, body: 'Réserve maintenant ton entretien oral.' }
      : { title: `Whitelist ${server.name} : questionnaire refusé`, body: decision.publicReason };
  }
  return decision.result === 'APPROVED'
    ? { title: `Whitelist ${server.name} : candidature acceptée`, body: 'Bienvenue ! Tu peux rejoindre le serveur.' }
    : { title: `Whitelist ${server.name} : candidature refusée`, body: decision.publicReason };
}
