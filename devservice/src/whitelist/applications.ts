import type { Answers, InterviewBooking, WhitelistApplication, WhitelistOverview } from '@kestrova/contracts';
import { validateAnswers } from '@kestrova/contracts';
import { ApiFailure } from '../errors.ts';
import type { ApplicationRecord, BookingRecord, Questionnaire, ServerRecord, WhitelistData } from '../model.ts';
import { generateSlots, remainingPlaces, SLOT_HORIZON_DAYS, type Slot } from './slots.ts';

const HOUR = 3_600_000;
const DAY = 24 * HOUR;

export const whitelistFailures = {
  closed: () => new ApiFailure(403, 'applications_closed', "Les candidatures sont fermées pour l'instant."),
  locked: () => new ApiFailure(409, 'application_locked', 'Ta candidature a déjà été envoyée : elle ne peut plus être modifiée.'),
  wrongState: () => new ApiFailure(409, 'invalid_application_state', "Cette action n'est pas possible à cette étape de ta candidature."),
  invalidAnswers: (details: unknown) => new ApiFailure(400, 'invalid_answers', 'Certaines réponses ne sont pas valides.', details),
  slotUnavailable: () => new ApiFailure(409, 'slot_unavailable', "Ce créneau n'est plus disponible. Choisis-en un autre."),
  deadlinePassed: () => new ApiFailure(409, 'booking_deadline_passed', 'Le délai pour déplacer ou annuler ton entretien est dépassé.'),
  tooManyMoves: () => new ApiFailure(409, 'too_many_reschedules', 'Tu as déjà déplacé ton entretien autant de fois que permis.'),
  retryNotAvailable: () => new ApiFailure(409, 'retry_not_available', 'Tu ne peux pas encore déposer une nouvelle candidature.'),
};

/** A server without a questionnaire of its own takes no applications. */
export function questionnaireOf(data: WhitelistData, serverId: string): Questionnaire {
  return (
    data.questionnaires.find((q) => q.serverId === serverId) ?? {
      serverId,
      isOpen: false,
      questions: [],
      config: { slotDurationMin: 30, minBookingNoticeHours: 12, rescheduleLimitHours: 24, maxReschedules: 1, retryDelayDays: 7, interviewLocation: null },
    }
  );
}

export function applicationsOf(data: WhitelistData, userId: string, serverId: string): ApplicationRecord[] {
  return data.applications.filter((a) => a.userId === userId && a.serverId === serverId).sort((a, b) => a.attempt - b.attempt);
}

/** The newest attempt. */
export function currentApplication(data: WhitelistData, userId: string, serverId: string): ApplicationRecord | null {
  return applicationsOf(data, userId, serverId).at(-1) ?? null;
}

export function bookingOf(data: WhitelistData, application: ApplicationRecord): BookingRecord | null {
  return data.bookings.find((b) => b.id === application.bookingId) ?? null;
}

const isRefused = (application: ApplicationRecord) => application.status === 'REJECTED' || application.status === 'QUESTIONNAIRE_REJECTED';

/** A refused attempt may be followed by another once its retry date has come; a refusal without one is final. */
export function canStartNewAttempt(application: ApplicationRecord | null, questionnaire: Questionnaire, now: number): boolean {
  if (!application || !isRefused(application) || application.retryAvailableAt === null) return false;
  return questionnaire.isOpen && now >= Date.parse(application.retryAvailableAt);
}

export function changeDeadlineOf(booking: BookingRecord, questionnaire: Questionnaire): number {
  return Date.parse(booking.startsAt) - questionnaire.config.rescheduleLimitHours * HOUR;
}

export function bookingView(booking: BookingRecord, questionnaire: Questionnaire, now: number): InterviewBooking {
  const deadline = changeDeadlineOf(booking, questionnaire);
  const { applicationId: _application, hostId: _host, remindedAt: _reminded, ...shown } = booking;
  return { ...shown, canChange: booking.status === 'BOOKED' && now < deadline, changeDeadline: new Date(deadline).toISOString() };
}

function applicationView(data: WhitelistData, application: ApplicationRecord, questionnaire: Questionnaire, now: number): WhitelistApplication {
  const booking = bookingOf(data, application);
  const { userId: _user, serverId: _server, bookingId: _booking, moves, decisions, ...shown } = application;
  return {
    ...shown,
    decisions: decisions.map(({ stage, result, publicReason, createdAt }) => ({ stage, result, publicReason, createdAt })),
    booking: booking ? bookingView(booking, questionnaire, now) : null,
    changesLeft: Math.max(0, questionnaire.config.maxReschedules - moves),
  };
}

export function overviewOf(data: WhitelistData, userId: string, server: ServerRecord, now: number): WhitelistOverview {
  const questionnaire = questionnaireOf(data, server.id);
  const application = currentApplication(data, userId, server.id);
  return {
    server: { id: server.id, slug: server.slug, name: server.name },
    isOpen: questionnaire.isOpen,
    questions: [...questionnaire.questions].sort((a, b) => a.order - b.order),
    application: application ? applicationView(data, application, questionnaire, now) : null,
    canStartNewAttempt: canStartNewAttempt(application, questionnaire, now),
    config: questionnaire.config,
  };
}

/** Slots a player may book now: far enough ahead, within the horizon, with a free place. */
export function bookableSlots(data: WhitelistData, serverId: string, now: number): Slot[] {
  const { config } = questionnaireOf(data, serverId);
  const rules = data.slotRules.filter((rule) => rule.serverId === serverId);
  return generateSlots(rules, now + config.minBookingNoticeHours * HOUR, now + SLOT_HORIZON_DAYS * DAY, config.slotDurationMin).filter(
    (slot) => remainingPlaces(slot, data.bookings) > 0,
  );
}

/** What a player does to their own application; every step checks the status it starts from. */
export class ApplicationDesk {
  constructor(
    private readonly data: WhitelistData,
    private readonly newId: (prefix: string) => string,
    private readonly now: number,
  ) {}

  private get nowIso(): string {
    return new Date(this.now).toISOString();
  }

  private checked(questionnaire: Questionnaire, answers: Answers, mode: 'draft' | 'submit'): Answers {
    const known = Object.fromEntries(Object.entries(answers).filter(([id]) => questionnaire.questions.some((q) => q.id === id)));
    const problems = validateAnswers(questionnaire.questions, known, mode);
    if (Object.keys(problems).length > 0) throw whitelistFailures.invalidAnswers(problems);
    return known;
  }

  saveDraft(userId: string, serverId: string, answers: Answers): void {
    const questionnaire = questionnaireOf(this.data, serverId);
    const current = currentApplication(this.data, userId, serverId);
    if (current && current.status !== 'NOT_STARTED') throw whitelistFailures.locked();
    if (!current && (!questionnaire.isOpen || questionnaire.questions.length === 0)) throw whitelistFailures.closed();
    const checked = this.checked(questionnaire, answers, 'draft');
    if (current) {
      current.answers = checked;
      return;
    }
    this.data.applications.push(this.newApplication(userId, serverId, 1, checked));
  }

  submit(userId: string, serverId: string): void {
    const current = currentApplication(this.data, userId, serverId);
    if (!current) throw whitelistFailures.wrongState();
    if (current.status !== 'NOT_STARTED') throw current.status === 'QUESTIONNAIRE_SUBMITTED' ? whitelistFailures.locked() : whitelistFailures.wrongState();
    this.checked(questionnaireOf(this.data, serverId), current.answers, 'submit');
    current.status = 'QUESTIONNAIRE_SUBMITTED';
    current.submittedAt = this.nowIso;
  }

  book(userId: string, serverId: string, slotId: string): void {
    const current = currentApplication(this.data, userId, serverId);
    if (current?.status !== 'INTERVIEW_TO_SCHEDULE') throw whitelistFailures.wrongState();
    current.bookingId = this.take(current, serverId, slotId).id;
    current.status = 'INTERVIEW_SCHEDULED';
  }

  move(userId: string, serverId: string, slotId: string): void {
    const { current, booking, questionnaire } = this.changeable(userId, serverId);
    if (current.moves >= questionnaire.config.maxReschedules) throw whitelistFailures.tooManyMoves();
    // Another slot at the booked time (a second rule of the same hours) would only repeat the booking.
    const target = bookableSlots(this.data, serverId, this.now).find((candidate) => candidate.id === slotId);
    if (slotId === booking.slotId || target?.startsAt === Date.parse(booking.startsAt)) throw whitelistFailures.slotUnavailable();
    const next = this.take(current, serverId, slotId);
    booking.status = 'RESCHEDULED';
    current.bookingId = next.id;
    current.moves += 1;
  }

  cancel(userId: string, serverId: string): void {
    const { current, booking } = this.changeable(userId, serverId);
    booking.status = 'CANCELLED';
    current.bookingId = null;
    current.status = 'INTERVIEW_TO_SCHEDULE';
  }

  restart(userId: string, serverId: string): void {
    const current = currentApplication(this.data, userId, serverId);
    if (!canStartNewAttempt(current, questionnaireOf(this.data, serverId), this.now) || !current) throw whitelistFailures.retryNotAvailable();
    this.data.applications.push(this.newApplication(userId, serverId, current.attempt + 1, {}));
  }

  private newApplication(userId: string, serverId: string, attempt: number, answers: Answers): ApplicationRecord {
    return {
      id: this.newId('app'),
      userId,
      serverId,
      attempt,
      status: 'NOT_STARTED',
      answers,
      submittedAt: null,
      decidedAt: null,
      retryAvailableAt: null,
      decisions: [],
      bookingId: null,
      moves: 0,
    };
  }

  private changeable(userId: string, serverId: string) {
    const current = currentApplication(this.data, userId, serverId);
    const booking = current ? bookingOf(this.data, current) : null;
    if (current?.status !== 'INTERVIEW_SCHEDULED' || !booking) throw whitelistFailures.wrongState();
    const questionnaire = questionnaireOf(this.data, serverId);
    if (!bookingView(booking, questionnaire, this.now).canChange) throw whitelistFailures.deadlinePassed();
    return { current, booking, questionnaire };
  }

  /** Takes a place in a slot; the last place goes to whoever asks first. */
  private take(application: ApplicationRecord, serverId: string, slotId: string): BookingRecord {
    const slot = bookableSlots(this.data, serverId, this.now).find((candidate) => candidate.id === slotId);
    if (!slot) throw whitelistFailures.slotUnavailable();
    const booking: BookingRecord = {
      id: this.newId('bkg'),
      applicationId: application.id,
      slotId: slot.id,
      startsAt: new Date(slot.startsAt).toISOString(),
      endsAt: new Date(slot.endsAt).toISOString(),
      location: questionnaireOf(this.data, serverId).config.interviewLocation,
      status: 'BOOKED',
      hostId: slot.hostId,
      hostName: slot.hostName,
      remindedAt: null,
    };
    this.data.bookings.push(booking);
    return booking;
  }
}

export { DAY, HOUR };
