import type { ApplicationStatus, BookingStatus } from '@kestrova/contracts';
import { useTranslation } from 'react-i18next';

type Tone = 'neutral' | 'warning' | 'danger' | 'accent' | 'success';

const toneClasses: Record<Tone, string> = {
  neutral: 'bg-white/[0.07] text-ink-muted',
  warning: 'bg-warning/15 text-warning',
  danger: 'bg-danger/15 text-danger',
  accent: 'bg-accent/15 text-accent',
  success: 'bg-success/15 text-success',
};

export const applicationTone: Record<ApplicationStatus, Tone> = {
  NOT_STARTED: 'neutral',
  QUESTIONNAIRE_SUBMITTED: 'warning',
  QUESTIONNAIRE_REJECTED: 'danger',
  INTERVIEW_TO_SCHEDULE: 'neutral',
  INTERVIEW_SCHEDULED: 'accent',
  ACCEPTED: 'success',
  REJECTED: 'danger',
};

export const bookingTone: Record<BookingStatus, Tone> = { BOOKED: 'accent', COMPLETED: 'success', NO_SHOW: 'danger', CANCELLED: 'neutral', RESCHEDULED: 'neutral' };

/** The left border of a calendar entry, in its status colour. */
export const bookingBorder: Record<BookingStatus, string> = {
  BOOKED: 'border-l-accent',
  COMPLETED: 'border-l-success',
  NO_SHOW: 'border-l-danger',
  CANCELLED: 'border-l-line-strong',
  RESCHEDULED: 'border-l-line-strong',
};

export function ToneBadge({ tone, children }: { tone: Tone; children: string }) {
  return <span className={`inline-flex h-6 shrink-0 items-center rounded-md px-2 text-[11.5px] font-semibold ${toneClasses[tone]}`}>{children}</span>;
}

export function StatusBadge({ status }: { status: ApplicationStatus }) {
  const { t } = useTranslation();
  return <ToneBadge tone={applicationTone[status]}>{t(`customs.status.${status}`)}</ToneBadge>;
}

export function BookingBadge({ status }: { status: BookingStatus }) {
  const { t } = useTranslation();
  return <ToneBadge tone={bookingTone[status]}>{t(`customs.booking.${status}`)}</ToneBadge>;
}
