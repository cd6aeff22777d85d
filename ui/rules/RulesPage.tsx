import { QueryErrorState } from '../shell/elements/QueryErrorState';
import { CircleCheck, CircleAlert, ScrollText } from 'lucide-react';
import { useTranslation } from 'react-i18next';
import { Link, Navigate, useParams } from 'react-router-dom';
import { EmptyState } from '../shell/elements/EmptyState';
import { Skeleton } from '../shell/elements/Skeleton';
import { PageHeader } from '../shell/layout/PageHeader';
import type { RulebookSummary } from './records';
import { RulebookReader } from './RulebookReader';
import { useRulebook, useRulebooks } from './rulesApi';

/** The rulebook /rules opens: the first one still to accept, else the first. */
export function defaultRulebook(rulebooks: readonly RulebookSummary[]): RulebookSummary | undefined {
  return rulebooks.find((rulebook) => !rulebook.accepted) ?? rulebooks[0];
}

function RulebookList({ rulebooks, currentId }: { rulebooks: readonly RulebookSummary[]; currentId: string | undefined }) {
  const { t } = useTranslation();
  return (
    <nav aria-label={t('rules.title')} className="w-60 shrink-0 space-y-1 overflow-y-auto border-r border-line p-3">
      {rulebooks.map((rulebook) => {
        const current = rulebook.id === currentId;
        const Icon = rulebook.accepted ? CircleCheck : CircleAlert;
        return (
          <Link
            key={rulebook.id}
            to={`/rules/${encodeURIComponent(rulebook.id)}`}
            aria-current={current ? 'page' : undefined}
            className={`flex items-center gap-2.5 rounded-lg px-3 py-2 text-[13.5px] transition-colors ${
              current ? 'bg-accent/12 font-medium text-ink' : 'text-ink-muted hover:bg-white/[0.04] hover:text-ink'
            }`}
          >
            <Icon aria-hidden className={`size-4 shrink-0 ${rulebook.accepted ? 'text-success' : 'text-warning'}`} />
            <span className="min-w-0 flex-1 truncate">{rulebook.serverName ?? t('rules.general')}</span>
          </Link>
        );
      })}
    </nav>
  );
}

function ReadingSkeleton() {
  return (
    <div className="space-y-3">
      <Skeleton className="h-8 w-1/3" />
      <Skeleton className="h-4 w-1/4" />
      <Skeleton className="mt-6 h-10 w-full" />
      {Array.from({ length: 8 }, (_, index) => (
        <Skeleton key={index} className={`h-4 ${index % 3 === 2 ? 'w-3/5' : 'w-full'}`} />
      ))}
    </div>
  );
}

function ReadingPane({ id }: { id: string }) {
  const rulebook = useRulebook(id);
  if (rulebook.isPending) return <ReadingSkeleton />;
  if (rulebook.isError) return <QueryErrorState query={rulebook} />;
  return <RulebookReader rulebook={rulebook.data} />;
}

export function RulesPage() {
  const { t } = useTranslation();
  const { id } = useParams();
  const rulebooks = useRulebooks();
  const list = rulebooks.data;

  if (id === undefined && list && list.length > 0) {
    const first = defaultRulebook(list) as RulebookSummary;
    return <Navigate to={`/rules/${encodeURIComponent(first.id)}`} replace />;
  }

  return (
    <>
      <PageHeader title={t('rules.title')} />
      <div className="flex min-h-0 flex-1">
        {list && list.length > 0 ? <RulebookList rulebooks={list} currentId={id} /> : null}
        <div className="min-w-0 flex-1 overflow-y-auto px-8 pt-6">
          {list && list.length === 0 ? (
            <EmptyState icon={ScrollText} title={t('rules.empty')} className="mt-6" />
          ) : rulebooks.isError && id === undefined ? (
            <QueryErrorState query={rulebooks} className="mt-6" />
          ) : id !== undefined ? (
            // A fresh reader per rulebook: search and scroll start over.
            <ReadingPane key={id} id={id} />
          ) : (
            <ReadingSkeleton />
          )}
        </div>
      </div>
    </>
  );
}
