import type { LucideIcon } from 'lucide-react';
import { CircleAlert, Loader2, RotateCw, WifiOff } from 'lucide-react';
import { onlineManager } from '@tanstack/react-query';
import { useState } from 'react';
import { useTranslation } from 'react-i18next';
import { isForbidden } from '../../api/apiError';
import { serviceConnectivity } from '../../api/client';
import { useServiceReachable } from '../../api/connectivity';
import { isServiceUnreachable } from '../../api/unloadedReads';
import { EmptyState } from './EmptyState';
import { useErrorText } from './ErrorText';

export interface RetryableQuery {
  error: unknown;
  isFetching: boolean;
  refetch: () => Promise<unknown>;
}

interface QueryErrorStateProps {
  query: RetryableQuery;
  /** The page's own wording for this failure; otherwise the service's message or the generic text. */
  title?: string;
  icon?: LucideIcon;
  className?: string;
}

/**
 * Tries a failed read again; spins while it runs. While the service is unreachable it
 * asks whether the service answers again: the waiting read then completes by itself.
 */
export function RetryButton({ query }: { query: RetryableQuery }) {
  const { t } = useTranslation();
  const [probing, setProbing] = useState(false);
  const retrying = query.isFetching || probing;
  const retry = () => {
    if (!isServiceUnreachable(query.error) || onlineManager.isOnline()) return void query.refetch();
    setProbing(true);
    void serviceConnectivity.retryNow().finally(() => setProbing(false));
  };
  return (
    <button
      type="button"
      disabled={retrying}
      onClick={retry}
      className="inline-flex h-9 items-center gap-2 rounded-lg border border-line-strong px-3.5 text-[13px] font-medium text-ink transition-colors hover:bg-white/[0.06] disabled:opacity-60"
    >
      {retrying ? <Loader2 aria-hidden className="size-4 animate-spin" /> : <RotateCw aria-hidden className="size-4" />}
      {t('common.retry')}
    </button>
  );
}

/** A read that failed, with the way to try it again (unless it was refused: asking again would not help). */
export function QueryErrorState({ query, title, icon = CircleAlert, className }: QueryErrorStateProps) {
  const { t } = useTranslation();
  const errorText = useErrorText();
  const reachable = useServiceReachable();
  // During an outage the window's notice says what is wrong and offers the retry;
  // a read that never loaded only waits for the service, and fills in by itself.
  if (!reachable && isServiceUnreachable(query.error)) {
    return <EmptyState icon={WifiOff} title={t('common.waitingForService')} className={className} />;
  }
  const action = isForbidden(query.error) ? undefined : <RetryButton query={query} />;
  return <EmptyState icon={icon} title={title ?? errorText(query.error)} className={className} action={action} />;
}
