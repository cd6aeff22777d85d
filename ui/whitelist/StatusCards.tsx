import { CalendarClock, CircleCheck, CircleX, Hourglass, Quote } from 'lucide-react';
import { useState, type ReactNode } from 'react';
import { useTranslation } from 'react-i18next';
import { GameAccountDialog } from '../account/GameAccountDialog';
import { formatLongDay, formatShortDate } from '../i18n/formats';
import { LargePlayButton } from '../servers/PlayButtons';
import type { ServerSummary } from '../servers/records';
import { ConfirmDialog } from './ConfirmDialog';
import { answerText, type InterviewSlot, type WhitelistApplication, type WhitelistOverview } from './records';
import { SlotPicker } from './SlotPicker';
import { sendWhitelist, useWhitelistAction } from './whitelistApi';

const tones = {
  neutral: 'border-line bg-surface-raised',
  accent: 'border-accent/30 bg-accent/[0.07]',
  success: 'border-success/30 bg-success/[0.07]',
  danger: 'border-danger/30 bg-danger/[0.07]',
} as const;

const iconTones = { neutral: 'text-ink-muted', accent: 'text-accent', success: 'text-success', danger: 'text-danger' } as const;

export function Card({ tone = 'neutral', icon: Icon, title, children }: { tone?: keyof typeof tones; icon?: typeof Hourglass; title: string; children?: ReactNode }) {
  return (
    <section className={`rounded-2xl border p-6 ${tones[tone]}`}>
      <div className="flex items-start gap-3">
        {Icon ? <Icon aria-hidden className={`mt-0.5 size-5 shrink-0 ${iconTones[tone]}`} /> : null}
        <div className="min-w-0 flex-1 space-y-2">
          <h2 className="font-display text-lg font-semibold text-ink">{title}</h2>
          {children}
        </div>
      </div>
    </section>
  );
}

const secondaryButton = 'h-9 rounded-lg border border-line-strong px-4 text-sm font-medium text-ink transition-colors hover:bg-white/[0.05] disabled:opacity-50';

export function InReviewCard({ overview, application }: { overview: WhitelistOverview; application: WhitelistApplication }) {
  const { t } = useTranslation();
  return (
    <Card tone="accent" icon={Hourglass} title={t('whitelist.review.title')}>
      <p className="text-sm text-ink-muted">{t('whitelist.review.text')}</p>
      {application.submittedAt ? <p className="text-xs text-ink-faint">{t('whitelist.review.sentOn', { date: formatShortDate(application.submittedAt) })}</p> : null}
      <details className="group pt-2">
        <summary className="cursor-pointer text-sm font-medium text-accent select-none">{t('whitelist.review.yourAnswers')}</summary>
        <dl className="mt-3 space-y-3">
          {overview.questions.map((question) => (
            <div key={question.id}>
              <dt className="text-[13px] font-medium text-ink-muted">{question.label}</dt>
              <dd className="text-sm whitespace-pre-line text-ink">{answerText(application.answers[question.id], '—')}</dd>
            </div>
          ))}
        </dl>
      </details>
    </Card>
  );
}

export function ScheduleCard({ overview }: { overview: WhitelistOverview }) {
  const { t } = useTranslation();
  const serverId = overview.server.id;
  const book = useWhitelistAction(serverId, (slot: InterviewSlot) => sendWhitelist(serverId, '/booking', 'POST', { slotId: slot.id }), { tone: 'success', key: 'whitelist.schedule.booked' });
  return (
    <Card icon={CalendarClock} title={t('whitelist.schedule.title')}>
      <p className="pb-2 text-sm text-ink-muted">{t('whitelist.schedule.text', { minutes: overview.config.slotDurationMin })}</p>
      <SlotPicker serverId={serverId} confirmLabel={t('whitelist.schedule.book')} pending={book.isPending} onConfirm={(slot) => book.mutate(slot)} />
    </Card>
  );
}

export function ScheduledCard({ overview, application }: { overview: WhitelistOverview; application: WhitelistApplication }) {
  const { t } = useTranslation();
  const serverId = overview.server.id;
  const [moving, setMoving] = useState(false);
  const [cancelling, setCancelling] = useState(false);
  const move = useWhitelistAction(serverId, (slot: InterviewSlot) => sendWhitelist(serverId, '/booking', 'PUT', { slotId: slot.id }), { tone: 'success', key: 'whitelist.schedule.moved' }, () => setMoving(false));
  const cancel = useWhitelistAction(serverId, () => sendWhitelist(serverId, '/booking', 'DELETE'), { tone: 'info', key: 'whitelist.scheduled.cancelled' }, () => setCancelling(false));
  const booking = application.booking;
  if (!booking) return null;
  return (
    <>
      <Card tone="accent" icon={CalendarClock} title={t('whitelist.scheduled.title')}>
        <p className="font-display text-xl font-semibold text-ink first-letter:uppercase">{formatLongDay(booking.startsAt)}</p>
        <dl className="grid grid-cols-[auto_1fr] gap-x-4 gap-y-1 text-sm">
          {booking.location ? (
            <>
              <dt className="text-ink-faint">{t('whitelist.scheduled.where')}</dt>
              <dd className="text-ink">{booking.location}</dd>
            </>
          ) : null}
          {booking.hostName ? (
            <>
              <dt className="text-ink-faint">{t('whitelist.scheduled.host')}</dt>
              <dd className="text-ink">{booking.hostName}</dd>
            </>
          ) : null}
        </dl>
        <p className="text-[13px] text-ink-muted">
          {booking.canChange
            ? t('whitelist.scheduled.changeUntil', { date: formatLongDay(booking.changeDeadline, { midSentence: true }), count: application.changesLeft })
            : t('whitelist.scheduled.locked')}
        </p>
        {booking.canChange ? (
          <div className="flex gap-2 pt-1">
            <button type="button" aria-expanded={moving} onClick={() => setMoving(!moving)} className={secondaryButton}>
              {t('whitelist.scheduled.move')}
            </button>
            <button type="button" onClick={() => setCancelling(true)} className="h-9 rounded-lg px-4 text-sm font-medium text-danger transition-colors hover:bg-danger/10">
              {t('whitelist.scheduled.cancel')}
            </button>
          </div>
        ) : null}
      </Card>
      {moving && booking.canChange ? (
        <Card title={t('whitelist.schedule.moveTitle')}>
          <SlotPicker serverId={serverId} current={booking} confirmLabel={t('whitelist.schedule.confirmMove')} pending={move.isPending} onConfirm={(slot) => move.mutate(slot)} />
        </Card>
      ) : null}
      <ConfirmDialog
        open={cancelling}
        danger
        title={t('whitelist.scheduled.cancel')}
        text={t('whitelist.scheduled.cancelConfirm')}
        confirmLabel={t('whitelist.scheduled.cancel')}
        pending={cancel.isPending}
        onConfirm={() => cancel.mutate(undefined)}
        onClose={() => setCancelling(false)}
      />
    </>
  );
}

export function AcceptedCard({ overview, server }: { overview: WhitelistOverview; server: ServerSummary }) {
  const { t } = useTranslation();
  const [linking, setLinking] = useState(false);
  return (
    <Card tone="success" icon={CircleCheck} title={t('whitelist.accepted.title')}>
      <p className="text-sm text-ink">{t('whitelist.accepted.text', { server: overview.server.name })}</p>
      <p className="text-[13px] text-ink-muted">{t('whitelist.accepted.linkHint')}</p>
      <div className="flex flex-wrap items-center gap-3 pt-2">
        <LargePlayButton server={server} />
        <button type="button" onClick={() => setLinking(true)} className={secondaryButton}>
          {t('gameAccount.menu')}
        </button>
      </div>
      <GameAccountDialog open={linking} onOpenChange={setLinking} />
    </Card>
  );
}

export function RejectedCard({ overview, application }: { overview: WhitelistOverview; application: WhitelistApplication }) {
  const { t } = useTranslation();
  const serverId = overview.server.id;
  const restart = useWhitelistAction(serverId, () => sendWhitelist(serverId, '/restart', 'POST'));
  const reasons = application.decisions.filter((decision) => decision.result === 'REJECTED' && decision.publicReason !== null);
  const line = overview.canStartNewAttempt
    ? t('whitelist.rejected.retryNow')
    : application.retryAvailableAt
      ? t('whitelist.rejected.retryOn', { date: formatShortDate(application.retryAvailableAt) })
      : null;
  return (
    <Card tone="danger" icon={CircleX} title={t('whitelist.rejected.title')}>
      {line ? <p className="text-sm text-ink-muted">{line}</p> : null}
      {reasons.map((decision) => (
        <blockquote key={decision.createdAt} className="flex gap-2 rounded-lg bg-black/20 px-3 py-2 text-sm text-ink">
          <Quote aria-hidden className="mt-0.5 size-4 shrink-0 text-danger" />
          <span>
            <span className="block text-xs font-medium text-ink-muted">{t('whitelist.rejected.reason')}</span>
            {decision.publicReason}
          </span>
        </blockquote>
      ))}
      {overview.canStartNewAttempt ? (
        <div className="pt-1">
          <button type="button" disabled={restart.isPending} onClick={() => restart.mutate(undefined)} className={secondaryButton}>
            {t('whitelist.rejected.restart')}
          </button>
        </div>
      ) : null}
    </Card>
  );
}
