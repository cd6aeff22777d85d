import { Inbox, Lock, Quote } from 'lucide-react';
import { useEffect, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { Link, useNavigate, useParams } from 'react-router-dom';
import type { DecisionRequest } from '@kestrova/contracts';
import { isApiError } from '../api/apiError';
import { formatLongDay, formatRelativeTime, formatShortDate } from '../i18n/formats';
import { Avatar } from '../shell/elements/Avatar';
import { EmptyState } from '../shell/elements/EmptyState';
import { QueryErrorState } from '../shell/elements/QueryErrorState';
import { Skeleton } from '../shell/elements/Skeleton';
import { PageHeader } from '../shell/layout/PageHeader';
import { showToast } from '../shell/toasts/toastStore';
import { answerText } from '../whitelist/records';
import { StatusBadge, ToneBadge } from './CustomsBadges';
import { sendDecision, useCustomsApplication, useCustomsApplications, useCustomsServers, useCustomsWrite, type ApplicationFilter, type CustomsApplication, type StaffDecision } from './customsApi';

export function SegmentedToggle<T extends string>({ value, options, onChange }: { value: T; options: Array<[T, string]>; onChange(value: T): void }) {
  return (
    <div role="radiogroup" className="inline-flex rounded-lg border border-line bg-surface p-0.5">
      {options.map(([key, label]) => (
        <button
          key={key}
          type="button"
          role="radio"
          aria-checked={value === key}
          onClick={() => onChange(key)}
          className={`h-7 rounded-md px-3 text-[13px] font-medium transition-colors ${value === key ? 'bg-white/[0.09] text-ink' : 'text-ink-muted hover:text-ink'}`}
        >
          {label}
        </button>
      ))}
    </div>
  );
}

export const selectClass = 'h-9 rounded-lg border border-line-strong bg-surface px-2.5 text-sm text-ink outline-none focus:border-accent';

function ApplicationList({ selectedId }: { selectedId: string | undefined }) {
  const { t } = useTranslation();
  const [filter, setFilter] = useState<ApplicationFilter>({ scope: 'todo' });
  const servers = useCustomsServers();
  const applications = useCustomsApplications(filter);
  const items = applications.data?.items ?? [];
  return (
    <aside className="flex w-[320px] shrink-0 flex-col gap-3">
      <div className="flex flex-wrap items-center gap-2">
        <SegmentedToggle<'todo' | 'all'> value={filter.scope} options={[['todo', t('customs.todo')], ['all', t('customs.all')]]} onChange={(scope) => setFilter({ ...filter, scope })} />
        {(servers.data?.length ?? 0) > 1 ? (
          <select aria-label={t('customs.allServers')} value={filter.serverId ?? ''} onChange={(event) => setFilter({ ...filter, serverId: event.target.value || undefined })} className={`${selectClass} min-w-0 flex-1`}>
            <option value="">{t('customs.allServers')}</option>
            {servers.data?.map((server) => (
              <option key={server.id} value={server.id}>
                {server.name}
              </option>
            ))}
          </select>
        ) : null}
      </div>
      {applications.isPending ? (
        <Skeleton className="h-40 w-full" />
      ) : applications.isError && !applications.data ? (
        <QueryErrorState query={applications} />
      ) : items.length === 0 ? (
        <p className="rounded-xl border border-dashed border-line-strong px-4 py-8 text-center text-sm text-ink-muted">{t('customs.empty')}</p>
      ) : (
        <ul className="space-y-1.5">
          {items.map((item) => (
            <li key={item.id}>
              <Link
                to={`/customs/applications/${encodeURIComponent(item.id)}`}
                aria-current={item.id === selectedId ? 'page' : undefined}
                className={`flex items-center gap-3 rounded-xl border px-3 py-2.5 transition-colors ${item.id === selectedId ? 'border-accent/50 bg-accent/10' : 'border-line bg-surface-raised hover:border-line-strong'}`}
              >
                <Avatar name={item.user.displayName} image={item.user.avatarUrl} size={36} />
                <span className="min-w-0 flex-1">
                  <span className="block truncate text-sm font-medium text-ink">
                    {item.user.displayName}
                    {item.attempt > 1 ? <span className="ml-1 text-ink-faint">#{item.attempt}</span> : null}
                  </span>
                  <span className="block truncate text-xs text-ink-faint">
                    {item.serverName}
                    {item.interviewAt
                      ? ` · ${t('customs.interviewOn', { date: formatShortDate(item.interviewAt) })}`
                      : item.submittedAt
                        ? ` · ${t('customs.submittedAgo', { when: formatRelativeTime(item.submittedAt) })}`
                        : ''}
                  </span>
                </span>
                <StatusBadge status={item.status} />
              </Link>
            </li>
          ))}
        </ul>
      )}
    </aside>
  );
}

function DecisionList({ decisions }: { decisions: readonly StaffDecision[] }) {
  const { t } = useTranslation();
  return (
    <ul className="space-y-2">
      {decisions.map((decision) => (
        <li key={`${decision.stage}-${decision.createdAt}`} className="space-y-1.5 rounded-xl border border-line bg-surface px-4 py-3">
          <div className="flex flex-wrap items-center gap-2 text-[13px] text-ink-muted">
            <ToneBadge tone={decision.result === 'APPROVED' ? 'success' : 'danger'}>{t(`customs.result.${decision.result}`, { defaultValue: decision.result })}</ToneBadge>
            <span className="font-medium text-ink">{t(`customs.stage.${decision.stage}`)}</span>
            <span>
              {t('customs.by', { name: decision.decidedBy })} · {formatShortDate(decision.createdAt)}
            </span>
          </div>
          {decision.publicReason ? (
            <p className="flex gap-2 text-sm text-ink">
              <Quote aria-hidden className="mt-0.5 size-3.5 shrink-0 text-ink-faint" />
              {decision.publicReason}
            </p>
          ) : null}
          {decision.internalNote ? (
            <p className="flex gap-2 text-sm text-warning">
              <Lock aria-hidden className="mt-0.5 size-3.5 shrink-0" />
              {decision.internalNote}
            </p>
          ) : null}
        </li>
      ))}
    </ul>
  );
}

const stageOf = { QUESTIONNAIRE_SUBMITTED: 'QUESTIONNAIRE', INTERVIEW_SCHEDULED: 'INTERVIEW' } as const;

const orNull = (text: string) => (text.trim() === '' ? null : text.trim());

/** Whether the instant has come; turns true by itself when it does. */
function useHasStarted(instant: string | undefined): boolean {
  const at = instant === undefined ? Number.NaN : Date.parse(instant);
  const [started, setStarted] = useState(() => !(at > Date.now()));
  useEffect(() => {
    const wait = at - Date.now();
    setStarted(!(wait > 0));
    if (!(wait > 0)) return undefined;
    // Timers cannot wait longer than about 24 days; the page is reopened long before.
    const timer = setTimeout(() => setStarted(true), Math.min(wait, 2 ** 31 - 1));
    return () => clearTimeout(timer);
  }, [at]);
  return started;
}

function DecisionPanel({ application }: { application: CustomsApplication }) {
  const { t } = useTranslation();
  const navigate = useNavigate();
  const [publicReason, setPublicReason] = useState('');
  const [internalNote, setInternalNote] = useState('');
  const decide = useCustomsWrite((decision: DecisionRequest) => sendDecision(application.id, decision));
  const stage = stageOf[application.status as keyof typeof stageOf];
  const interviewStarted = useHasStarted(stage === 'INTERVIEW' ? application.booking?.startsAt : undefined);
  if (!stage || !interviewStarted) {
    return (
      <p className="rounded-xl border border-dashed border-line-strong px-4 py-3 text-center text-sm text-ink-muted">
        {!stage
          ? application.status === 'INTERVIEW_TO_SCHEDULE'
            ? t('customs.decision.waitingPlayer')
            : t('customs.decision.final')
          : t('customs.decision.notYet', { date: formatLongDay(application.booking?.startsAt ?? '', { midSentence: true }) })}
      </p>
    );
  }
  const send = (result: DecisionRequest['result']) =>
    decide.mutate(
      { stage, result, publicReason: orNull(publicReason), internalNote: orNull(internalNote) },
      {
        onSuccess: () => {
          showToast({ tone: 'success', title: t('customs.decision.done') });
          void navigate('/customs/applications');
        },
        onError: (error) => showToast({ tone: 'error', title: isApiError(error) ? error.message : t('common.error') }),
      },
    );
  const area = 'w-full resize-none rounded-lg border border-line-strong bg-surface px-3 py-2 text-sm text-ink outline-none placeholder:text-ink-faint focus:border-accent';
  return (
    <section className="space-y-3 rounded-2xl border border-line-strong bg-surface-overlay p-4 shadow-2xl shadow-black/40">
      <h3 className="font-display text-[15px] font-semibold text-ink">{stage === 'QUESTIONNAIRE' ? t('customs.decision.questionnaireTitle') : t('customs.decision.interviewTitle')}</h3>
      <div className="grid grid-cols-2 gap-3">
        <label className="space-y-1 text-[13px] text-ink-muted">
          {t('customs.decision.publicReason')}
          <textarea rows={3} value={publicReason} placeholder={t('customs.decision.publicReasonHint')} onChange={(event) => setPublicReason(event.target.value)} className={area} />
        </label>
        <label className="space-y-1 text-[13px] text-ink-muted">
          {t('customs.decision.internalNote')}
          <textarea rows={3} value={internalNote} onChange={(event) => setInternalNote(event.target.value)} className={area} />
        </label>
      </div>
      <div className="flex justify-end gap-2">
        {stage === 'INTERVIEW' ? (
          <button type="button" disabled={decide.isPending} onClick={() => send('NO_SHOW')} className="h-9 rounded-lg border border-line-strong px-4 text-sm font-medium text-ink-muted hover:text-ink disabled:opacity-50">
            {t('customs.decision.noShow')}
          </button>
        ) : null}
        <button type="button" disabled={decide.isPending} onClick={() => send('REJECTED')} className="h-9 rounded-lg px-4 text-sm font-semibold text-danger hover:bg-danger/10 disabled:opacity-50">
          {t('customs.decision.reject')}
        </button>
        <button type="button" disabled={decide.isPending} onClick={() => send('APPROVED')} className="h-9 rounded-lg bg-success px-4 text-sm font-semibold text-canvas hover:bg-success/85 disabled:opacity-50">
          {t('customs.decision.approve')}
        </button>
      </div>
    </section>
  );
}

function ApplicationView({ id }: { id: string }) {
  const { t } = useTranslation();
  const loaded = useCustomsApplication(id);
  if (loaded.isPending) return <Skeleton className="h-80 w-full" />;
  if (loaded.isError) return <QueryErrorState query={loaded} />;
  const application = loaded.data;
  const booking = application.booking;
  return (
    <article className="flex min-h-0 flex-1 flex-col gap-4">
      <div className="min-h-0 flex-1 space-y-5 overflow-y-auto pr-1">
        <header className="flex items-start gap-4 rounded-2xl border border-line bg-surface-raised p-5">
          <Avatar name={application.user.displayName} image={application.user.avatarUrl} size={56} />
          <div className="min-w-0 flex-1 space-y-1.5">
            <div className="flex flex-wrap items-center gap-2">
              <h2 className="font-display text-xl font-semibold text-ink">{application.user.displayName}</h2>
              <StatusBadge status={application.status} />
            </div>
            <p className="text-[13px] text-ink-muted">
              @{application.user.username} · {application.serverName}
              {application.attempt > 1 ? ` · ${t('whitelist.attempt', { attempt: application.attempt })}` : ''}
            </p>
            <p className="text-[13px] text-ink-muted">
              {t('customs.gameAccount')} : <span className="text-ink">{application.gameAccountName ?? t('customs.notLinked')}</span>
            </p>
          </div>
          {application.submittedAt ? <p className="shrink-0 text-xs text-ink-faint">{t('whitelist.review.sentOn', { date: formatShortDate(application.submittedAt) })}</p> : null}
        </header>
        {booking && application.status === 'INTERVIEW_SCHEDULED' ? (
          <p className="rounded-xl border border-accent/30 bg-accent/10 px-4 py-2.5 text-sm text-ink">
            {[formatLongDay(booking.startsAt), booking.location, booking.hostName].filter(Boolean).join(' · ')}
          </p>
        ) : null}
        <section className="space-y-3">
          <h3 className="font-display text-[15px] font-semibold text-ink">{t('customs.answers')}</h3>
          <ol className="space-y-3">
            {application.questions.map((question, index) => {
              const shown = answerText(application.answers[question.id], '');
              return (
                <li key={question.id} className="rounded-xl border border-line bg-surface-raised px-4 py-3">
                  <p className="text-[13px] font-medium text-ink-muted">{`${index + 1}. ${question.label}`}</p>
                  {shown ? <p className="mt-1 text-sm whitespace-pre-line text-ink select-text">{shown}</p> : <p className="mt-1 text-sm text-ink-faint italic">{t('customs.noAnswer')}</p>}
                </li>
              );
            })}
          </ol>
        </section>
        {application.decisions.length > 0 ? (
          <section className="space-y-3">
            <h3 className="font-display text-[15px] font-semibold text-ink">{t('whitelist.decisions')}</h3>
            <DecisionList decisions={application.decisions} />
          </section>
        ) : null}
        <section className="space-y-3">
          <h3 className="font-display text-[15px] font-semibold text-ink">{t('customs.history')}</h3>
          {application.history.length === 0 ? (
            <p className="text-sm text-ink-muted">{t('customs.noHistory')}</p>
          ) : (
            application.history.map((earlier) => (
              <div key={earlier.id} className="space-y-2 rounded-xl border border-line p-3">
                <div className="flex items-center gap-2 text-[13px] text-ink-muted">
                  <span className="font-medium text-ink">{t('whitelist.attempt', { attempt: earlier.attempt })}</span>
                  <StatusBadge status={earlier.status} />
                  {earlier.submittedAt ? <span>{formatShortDate(earlier.submittedAt)}</span> : null}
                </div>
                <DecisionList decisions={earlier.decisions} />
              </div>
            ))
          )}
        </section>
      </div>
      <DecisionPanel key={`${application.id}-${application.status}`} application={application} />
    </article>
  );
}

export function ApplicationsDesk() {
  const { t } = useTranslation();
  const { id } = useParams();
  return (
    <div className="flex h-full min-h-0 flex-col px-8 pb-6">
      <PageHeader title={t('customs.applications')} />
      <div className="flex min-h-0 flex-1 gap-6 pt-2">
        <ApplicationList selectedId={id} />
        <div className="flex min-h-0 min-w-0 flex-1 flex-col">{id ? <ApplicationView key={id} id={id} /> : <EmptyState icon={Inbox} title={t('customs.select')} />}</div>
      </div>
    </div>
  );
}
