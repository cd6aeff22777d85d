import { ArrowLeft, Check, ClipboardList, Lock, X } from 'lucide-react';
import { useState } from 'react';
import { useTranslation } from 'react-i18next';
import { Link, useParams } from 'react-router-dom';
import type { ApplicationStatus } from '@kestrova/contracts';
import { EmptyState } from '../shell/elements/EmptyState';
import { QueryErrorState } from '../shell/elements/QueryErrorState';
import { Skeleton } from '../shell/elements/Skeleton';
import { PageHeader } from '../shell/layout/PageHeader';
import { useServerDetail } from '../servers/serverList';
import type { ServerSummary } from '../servers/records';
import { QuestionnaireForm } from './QuestionnaireForm';
import type { WhitelistOverview } from './records';
import { AcceptedCard, Card, InReviewCard, RejectedCard, ScheduleCard, ScheduledCard } from './StatusCards';
import { useWhitelistOverview } from './whitelistApi';

/** Which of the three steps the application is at. */
export function stepIndex(status: ApplicationStatus | undefined): number {
  if (status === 'ACCEPTED') return 2;
  return status === 'INTERVIEW_TO_SCHEDULE' || status === 'INTERVIEW_SCHEDULED' || status === 'REJECTED' ? 1 : 0;
}

function Steps({ status }: { status: ApplicationStatus | undefined }) {
  const { t } = useTranslation();
  const current = stepIndex(status);
  const refused = status === 'REJECTED' || status === 'QUESTIONNAIRE_REJECTED';
  const labels = [t('whitelist.steps.questionnaire'), t('whitelist.steps.interview'), t('whitelist.steps.done')];
  return (
    <ol className="flex items-center gap-3">
      {labels.map((label, index) => {
        const done = index < current || (current === 2 && index === 2);
        const failed = index === current && refused;
        const here = index === current && !done;
        const mark = done ? <Check aria-hidden className="size-3.5" /> : failed ? <X aria-hidden className="size-3.5" /> : index + 1;
        const markTone = done ? 'bg-success text-canvas' : failed ? 'bg-danger text-white' : here ? 'bg-accent text-white' : 'bg-white/[0.06] text-ink-faint';
        return (
          <li key={label} aria-current={here ? 'step' : undefined} className="flex min-w-0 flex-1 items-center gap-2.5">
            <span className={`flex size-7 shrink-0 items-center justify-center rounded-full text-xs font-semibold ${markTone}`}>{mark}</span>
            <span className={`truncate text-sm font-medium ${failed ? 'text-danger' : here || done ? 'text-ink' : 'text-ink-faint'}`}>{label}</span>
            {index < labels.length - 1 ? <span aria-hidden className="h-px flex-1 bg-line-strong" /> : null}
          </li>
        );
      })}
    </ol>
  );
}

function ApplicationBody({ overview, server }: { overview: WhitelistOverview; server: ServerSummary }) {
  const { t } = useTranslation();
  const [started, setStarted] = useState(false);
  const application = overview.application;
  switch (application?.status ?? 'NOT_STARTED') {
    case 'QUESTIONNAIRE_SUBMITTED':
      return application && <InReviewCard overview={overview} application={application} />;
    case 'INTERVIEW_TO_SCHEDULE':
      return <ScheduleCard overview={overview} />;
    case 'INTERVIEW_SCHEDULED':
      return application && <ScheduledCard overview={overview} application={application} />;
    case 'ACCEPTED':
      return <AcceptedCard overview={overview} server={server} />;
    case 'REJECTED':
    case 'QUESTIONNAIRE_REJECTED':
      return application && <RejectedCard overview={overview} application={application} />;
  }
  if (!overview.isOpen && !application) return <EmptyState icon={Lock} title={t('whitelist.closed')} />;
  if (overview.questions.length === 0) return <EmptyState icon={ClipboardList} title={t('whitelist.noQuestionnaire')} />;
  // No key: the first save creates the application, and remounting then would drop what was typed meanwhile.
  // A new attempt always passes through the outcome card, which mounts a fresh form.
  if (application || started) return <QuestionnaireForm overview={overview} />;
  return (
    <Card icon={ClipboardList} title={t('whitelist.steps.questionnaire')}>
      <p className="text-sm text-ink-muted">{t('whitelist.intro')}</p>
      <div className="pt-2">
        <button type="button" onClick={() => setStarted(true)} className="h-10 rounded-xl bg-accent px-5 text-sm font-semibold text-white transition-colors hover:bg-accent-strong">
          {t('whitelist.start')}
        </button>
      </div>
    </Card>
  );
}

export function WhitelistPage() {
  const { t } = useTranslation();
  const { slug = '' } = useParams();
  const server = useServerDetail(slug);
  const overview = useWhitelistOverview(server.data?.id);
  const failed = server.isError || overview.isError;
  const attempt = overview.data?.application?.attempt ?? 1;
  return (
    <>
      <PageHeader title={t('whitelist.title')} />
      <div className="min-h-0 flex-1 overflow-y-auto px-8 pt-6 pb-10">
        <div className="mx-auto w-full max-w-3xl space-y-6">
          <div className="space-y-1">
            <Link to={`/servers/${encodeURIComponent(slug)}`} className="inline-flex items-center gap-1.5 text-[13px] font-medium text-ink-muted transition-colors hover:text-ink">
              <ArrowLeft aria-hidden className="size-3.5" />
              {t('whitelist.back')}
            </Link>
            {server.data ? (
              <p className="font-display text-2xl font-bold tracking-tight text-ink">
                {server.data.name}
                {attempt > 1 ? <span className="ml-3 align-middle text-sm font-medium text-ink-muted">{t('whitelist.attempt', { attempt })}</span> : null}
              </p>
            ) : null}
          </div>
          {failed ? (
            <QueryErrorState query={server.isError ? server : overview} />
          ) : server.data && overview.data ? (
            <>
              <Steps status={overview.data.application?.status} />
              <ApplicationBody overview={overview.data} server={server.data} />
            </>
          ) : (
            <Skeleton className="h-64 w-full" />
          )}
        </div>
      </div>
    </>
  );
}
