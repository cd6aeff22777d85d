import { QueryErrorState } from '../shell/elements/QueryErrorState';
import { CircleAlert, CircleCheck, FileText, ServerCrash } from 'lucide-react';
import { useTranslation } from 'react-i18next';
import { Link, useParams } from 'react-router-dom';
import { isNotFound } from '../api/apiError';
import { formatShortDate } from '../i18n/formats';
import { EmptyState } from '../shell/elements/EmptyState';
import { SeededArt } from '../shell/elements/SeededArt';
import { ServerLogo } from '../shell/elements/ServerLogo';
import { Skeleton } from '../shell/elements/Skeleton';
import { PageHeader } from '../shell/layout/PageHeader';
import { MarkdownView } from '../shell/markdown/MarkdownView';
import { LargePlayButton } from './PlayButtons';
import { stateText } from './playerState';
import { PatchNoteCard } from '../content/PatchNoteCard';
import type { ServerDetail } from './records';
import { ServerBadges, StateLine } from './ServerBadges';
import { ServerMenu } from './ServerMenu';
import { useServerDetail } from './serverList';

/** Under the play button: when a rejected player may apply again, else the state. */
export function useDetailStateLine(server: ServerDetail): string {
  const { t } = useTranslation();
  const state = server.playerState;
  if (state.kind === 'WHITELIST_REJECTED' && state.retryAvailableAt !== null) {
    return t('server.retryFrom', { date: formatShortDate(state.retryAvailableAt) });
  }
  return stateText(state, t);
}

function Hero({ server }: { server: ServerDetail }) {
  const { t } = useTranslation();
  const line = useDetailStateLine(server);
  const showsApplication = server.accessType === 'WHITELIST' && server.playerState.kind !== 'WHITELIST_REQUIRED';
  return (
    <section className="relative overflow-hidden rounded-2xl border border-line">
      <div className="absolute inset-0">
        {server.bannerUrl ? (
          <img src={server.bannerUrl} alt="" draggable={false} className="size-full object-cover" />
        ) : (
          <SeededArt seed={server.slug} className="size-full" />
        )}
        <div aria-hidden className="absolute inset-0 bg-gradient-to-t from-canvas via-canvas/70 to-canvas/10" />
      </div>
      <div className="relative flex min-h-[280px] items-end gap-6 p-7">
        <div className="min-w-0 flex-1 space-y-3">
          <ServerLogo name={server.name} image={server.logoUrl} size={64} className="shadow-xl shadow-black/50 ring-1 ring-white/15" />
          <ServerBadges server={server} withStatus />
          <div>
            <h2 className="truncate font-display text-3xl font-bold tracking-tight text-ink">{server.name}</h2>
            {server.tagline ? <p className="mt-1 text-[15px] text-ink-muted">{server.tagline}</p> : null}
          </div>
        </div>
        <div className="flex shrink-0 flex-col items-end gap-2.5">
          <div className="flex items-center gap-2">
            <ServerMenu server={server} size="lg" />
            <LargePlayButton server={server} />
          </div>
          <StateLine server={server} text={line} />
          {showsApplication ? (
            <Link
              to={`/servers/${encodeURIComponent(server.slug)}/whitelist`}
              className="text-[13px] font-medium text-accent transition-colors hover:text-ink"
            >
              {`${t('server.myApplication')} ›`}
            </Link>
          ) : null}
        </div>
      </div>
    </section>
  );
}

function Panel({ title, children, className = '' }: { title: string; children: React.ReactNode; className?: string }) {
  return (
    <section className={`rounded-2xl border border-line bg-surface-raised p-6 ${className}`}>
      <h3 className="mb-4 font-display text-base font-semibold text-ink">{title}</h3>
      {children}
    </section>
  );
}

function Rulebooks({ server }: { server: ServerDetail }) {
  const { t } = useTranslation();
  return (
    <ul className="-mx-2 space-y-1">
      {server.rulebooks.map((rulebook) => (
        <li key={rulebook.id}>
          <Link
            to={`/rules/${encodeURIComponent(rulebook.id)}`}
            className="flex items-center gap-3 rounded-lg px-2 py-2 transition-colors hover:bg-white/[0.04]"
          >
            {rulebook.accepted ? (
              <CircleCheck aria-hidden className="size-4.5 shrink-0 text-success" />
            ) : (
              <CircleAlert aria-hidden className="size-4.5 shrink-0 text-warning" />
            )}
            <span className="min-w-0 flex-1">
              <span className="block truncate text-sm font-medium text-ink">{rulebook.title}</span>
              {rulebook.version !== null ? (
                <span className="block text-xs text-ink-faint">{t('rules.version', { version: rulebook.version })}</span>
              ) : null}
            </span>
            <span className={`shrink-0 text-xs font-semibold ${rulebook.accepted ? 'text-success' : 'text-warning'}`}>
              {rulebook.accepted ? t('server.rulesAccepted') : t('server.rulesToAccept')}
            </span>
          </Link>
        </li>
      ))}
    </ul>
  );
}

function DetailBody({ server }: { server: ServerDetail }) {
  const { t } = useTranslation();
  return (
    <div className="space-y-6">
      <Hero server={server} />
      <div className="grid grid-cols-1 gap-6 lg:grid-cols-[minmax(0,1fr)_340px]">
        <Panel title={t('server.about')}>
          {server.description ? (
            <MarkdownView text={server.description} />
          ) : (
            <p className="text-sm text-ink-faint">{t('server.noDescription')}</p>
          )}
        </Panel>
        <Panel title={t('server.rules')} className="self-start">
          <Rulebooks server={server} />
        </Panel>
      </div>
      {server.latestPatchNotes.length > 0 ? (
        <section>
          <h3 className="mb-3 font-display text-base font-semibold text-ink">{t('server.latestNotes')}</h3>
          <div className="grid grid-cols-3 gap-5">
            {server.latestPatchNotes.map((note) => (
              <PatchNoteCard key={note.id} note={note} />
            ))}
          </div>
        </section>
      ) : null}
    </div>
  );
}

export function ServerDetailPage() {
  const { t } = useTranslation();
  const { slug = '' } = useParams();
  const detail = useServerDetail(slug);
  return (
    <>
      <PageHeader title={detail.data?.name ?? t('servers.title')} />
      <div className="min-h-0 flex-1 overflow-y-auto px-8 pt-6 pb-10">
        {detail.isPending ? (
          <Skeleton className="h-[420px] w-full rounded-2xl" />
        ) : detail.isError ? (
          isNotFound(detail.error) ? (
            <EmptyState icon={ServerCrash} title={t('server.notFound')} />
          ) : (
            <QueryErrorState query={detail} icon={FileText} title={t('common.error')} />
          )
        ) : (
          <DetailBody server={detail.data} />
        )}
      </div>
    </>
  );
}
