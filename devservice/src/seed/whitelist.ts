import type { Answers, WhitelistQuestion } from '@kestrova/contracts';
import type { ApplicationRecord, BookingRecord, DecisionRecord, Questionnaire, SlotRuleRecord, WhitelistData } from '../model.ts';
import { slotId } from '../whitelist/slots.ts';
import { parisDay, parisTime, weekdayOf } from '../whitelist/parisTime.ts';
import { offsetIso } from './time.ts';
import { USER_IDS } from './users.ts';

const WHITELISTED = ['srv-origin', 'srv-nova', 'srv-solstice', 'srv-meridien', 'srv-equinoxe', 'srv-cendres'];

const OFFICERS = {
  hugo: { id: USER_IDS.officer, name: 'Hugo Bernard' },
  camille: { id: USER_IDS.admin, name: 'Camille Roux' },
};

function questionsOf(serverId: string): WhitelistQuestion[] {
  const question = (n: number, fields: Omit<WhitelistQuestion, 'id' | 'order' | 'helpText' | 'minLength' | 'maxLength' | 'options' | 'required'> & Partial<WhitelistQuestion>): WhitelistQuestion => ({
    id: `${serverId}-q${n}`,
    order: n,
    helpText: null,
    required: true,
    minLength: null,
    maxLength: null,
    options: [],
    ...fields,
  });
  return [
    question(1, { type: 'SHORT_TEXT', label: 'Nom et prénom de ton personnage', maxLength: 60 }),
    question(2, {
      type: 'LONG_TEXT',
      label: "Raconte l'histoire de ton personnage",
      helpText: "D'où vient-il, que cherche-t-il en arrivant en ville ?",
      minLength: 120,
      maxLength: 3000,
    }),
    question(3, { type: 'SINGLE_CHOICE', label: 'As-tu déjà joué en roleplay sérieux ?', options: ['Jamais', 'Un peu', 'Régulièrement'] }),
    question(4, { type: 'MULTIPLE_CHOICE', label: "Quels métiers t'attirent ?", options: ['Police', 'Médecine', 'Commerce', 'Mécanique', 'Illégal'] }),
    question(5, {
      type: 'LONG_TEXT',
      label: 'Un joueur enfreint le règlement devant toi : que fais-tu ?',
      minLength: 40,
      maxLength: 1000,
    }),
    question(6, { type: 'SHORT_TEXT', label: "Qui t'a fait découvrir Kestrova ?", helpText: 'Un pseudo, un site, une vidéo…', required: false, maxLength: 80 }),
  ];
}

export function sampleAnswers(serverId: string): Answers {
  return {
    [`${serverId}-q1`]: 'Marius Delcourt',
    [`${serverId}-q2`]:
      "Ancien docker du port de Marseille, Marius arrive en ville après la fermeture de son entrepôt. Il cherche un travail honnête et un nouveau départ, loin des dettes de son frère.",
    [`${serverId}-q3`]: 'Un peu',
    [`${serverId}-q4`]: ['Mécanique', 'Commerce'],
    [`${serverId}-q5`]: "Je reste dans mon rôle, puis je fais un ticket au staff avec les détails et l'heure.",
  };
}

function questionnaire(serverId: string): Questionnaire {
  return {
    serverId,
    isOpen: true,
    questions: questionsOf(serverId),
    config: {
      slotDurationMin: 20,
      minBookingNoticeHours: 12,
      rescheduleLimitHours: 24,
      maxReschedules: 2,
      retryDelayDays: 7,
      interviewLocation: 'Salon vocal « Douane » du Discord',
    },
  };
}

interface Attempt {
  userId: string;
  serverId: string;
  status: ApplicationRecord['status'];
  attempt?: number;
  submittedDaysAgo?: number;
  decisions?: Array<Pick<DecisionRecord, 'stage' | 'result'> & { publicReason?: string; internalNote?: string; by?: keyof typeof OFFICERS }>;
  retryAvailableAt?: string | null;
}

export function seedWhitelist(anchor: number): WhitelistData {
  let next = 1;
  const id = (prefix: string) => `${prefix}-seed-${String(next++).padStart(3, '0')}`;
  const bookings: BookingRecord[] = [];
  const slotRules: SlotRuleRecord[] = [];

  const rule = (host: keyof typeof OFFICERS, serverId: string, fields: Pick<SlotRuleRecord, 'weekday' | 'startTime' | 'endTime'> & Partial<SlotRuleRecord>): SlotRuleRecord => {
    const record: SlotRuleRecord = { id: id('rule'), serverId, hostId: OFFICERS[host].id, hostName: OFFICERS[host].name, capacity: null, date: null, validFrom: null, validUntil: null, ...fields };
    slotRules.push(record);
    return record;
  };
  for (const weekday of [1, 3, 5]) rule('camille', 'srv-nova', { weekday, startTime: '20:00', endTime: '21:00' });
  for (const weekday of [0, 2, 4]) rule('camille', 'srv-meridien', { weekday, startTime: '20:00', endTime: '21:00' });
  rule('camille', 'srv-equinoxe', { weekday: 6, startTime: '18:00', endTime: '19:00', capacity: 2 });
  rule('hugo', 'srv-origin', { weekday: 2, startTime: '19:00', endTime: '21:00' });

  const application = (given: Attempt): ApplicationRecord => {
    const submitted = given.status === 'NOT_STARTED' ? null : offsetIso(anchor, { days: -(given.submittedDaysAgo ?? 1) });
    const decisions = (given.decisions ?? []).map((d, index): DecisionRecord => ({
      stage: d.stage,
      result: d.result,
      publicReason: d.publicReason ?? null,
      internalNote: d.internalNote ?? null,
      createdAt: offsetIso(anchor, { days: -(given.submittedDaysAgo ?? 1) + 0.5 + index }),
      decidedBy: OFFICERS[d.by ?? 'camille'].name,
      decidedById: OFFICERS[d.by ?? 'camille'].id,
    }));
    return {
      id: id('app'),
      userId: given.userId,
      serverId: given.serverId,
      attempt: given.attempt ?? 1,
      status: given.status,
      answers: given.status === 'NOT_STARTED' ? {} : sampleAnswers(given.serverId),
      submittedAt: submitted,
      decidedAt: decisions.at(-1)?.createdAt ?? null,
      retryAvailableAt: given.retryAvailableAt ?? null,
      decisions,
      bookingId: null,
      moves: 0,
    };
  };
  const accepted = (userId: string, serverId: string) =>
    application({ userId, serverId, status: 'ACCEPTED', submittedDaysAgo: 30, decisions: [{ stage: 'QUESTIONNAIRE', result: 'APPROVED' }, { stage: 'INTERVIEW', result: 'APPROVED' }] });

  const scheduled = application({ userId: USER_IDS.player, serverId: 'srv-equinoxe', status: 'INTERVIEW_SCHEDULED', submittedDaysAgo: 4, decisions: [{ stage: 'QUESTIONNAIRE', result: 'APPROVED' }] });
  // A one-off hour the seeded interview sits in, so moving it finds its slot.
  const startsAt = Date.parse(offsetIso(anchor, { days: 3, hours: 2 }));
  const oneOff = rule('camille', 'srv-equinoxe', { weekday: weekdayOf(parisDay(startsAt)), date: parisDay(startsAt), startTime: parisTime(startsAt), endTime: parisTime(startsAt + 20 * 60_000) });
  const booking: BookingRecord = {
    id: id('bkg'),
    applicationId: scheduled.id,
    slotId: slotId(oneOff.id, startsAt),
    startsAt: new Date(startsAt).toISOString(),
    endsAt: new Date(startsAt + 20 * 60_000).toISOString(),
    location: 'Salon vocal « Douane » du Discord',
    status: 'BOOKED',
    hostId: OFFICERS.camille.id,
    hostName: OFFICERS.camille.name,
    remindedAt: null,
  };
  bookings.push(booking);
  scheduled.bookingId = booking.id;

  const applications = [
    accepted(USER_IDS.player, 'srv-origin'),
    application({ userId: USER_IDS.player, serverId: 'srv-solstice', status: 'QUESTIONNAIRE_SUBMITTED' }),
    application({ userId: USER_IDS.player, serverId: 'srv-meridien', status: 'INTERVIEW_TO_SCHEDULE', submittedDaysAgo: 3, decisions: [{ stage: 'QUESTIONNAIRE', result: 'APPROVED' }] }),
    scheduled,
    application({
      userId: USER_IDS.player,
      serverId: 'srv-cendres',
      status: 'QUESTIONNAIRE_REJECTED',
      submittedDaysAgo: 40,
      decisions: [{ stage: 'QUESTIONNAIRE', result: 'REJECTED', publicReason: "L'histoire de ton personnage est trop courte." }],
      retryAvailableAt: offsetIso(anchor, { days: -33 }),
    }),
    application({
      userId: USER_IDS.player,
      serverId: 'srv-cendres',
      status: 'REJECTED',
      attempt: 2,
      submittedDaysAgo: 6,
      decisions: [
        { stage: 'QUESTIONNAIRE', result: 'APPROVED' },
        { stage: 'INTERVIEW', result: 'REJECTED', publicReason: 'Tes réponses sur le règlement étaient trop floues.', internalNote: 'Hésitant sur le métagaming.' },
      ],
      retryAvailableAt: offsetIso(anchor, { days: 7 }),
    }),
    accepted(USER_IDS.officer, 'srv-origin'),
    accepted(USER_IDS.officer, 'srv-solstice'),
    application({ userId: USER_IDS.officer, serverId: 'srv-cendres', status: 'REJECTED', submittedDaysAgo: 60, decisions: [{ stage: 'QUESTIONNAIRE', result: 'REJECTED' }] }),
    ...WHITELISTED.map((serverId) => accepted(USER_IDS.admin, serverId)),
    // Applicants on the officer's own server, so his desk has work.
    application({ userId: USER_IDS.visitor, serverId: 'srv-origin', status: 'QUESTIONNAIRE_SUBMITTED', submittedDaysAgo: 2 }),
    application({ userId: USER_IDS.banned, serverId: 'srv-origin', status: 'REJECTED', submittedDaysAgo: 20, decisions: [{ stage: 'QUESTIONNAIRE', result: 'REJECTED', by: 'hugo', publicReason: 'Compte banni de la communauté.' }] }),
  ];
  return { questionnaires: WHITELISTED.map(questionnaire), applications, bookings, slotRules };
}
