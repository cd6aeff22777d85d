import type { ReactNode } from 'react';
import { useTranslation } from 'react-i18next';
import { useServiceReachable } from '../api/connectivity';
import { Tooltip } from '../shell/elements/Tooltip';
import { stateText, stateTone, toneDot } from './playerState';
import type { ServerStatus, ServerSummary } from './records';

type BadgeTone = 'accent' | 'neutral' | 'warning' | 'success';

const badgeTones: Record<BadgeTone, string> = {
  accent: 'bg-accent/85 text-white',
  neutral: 'bg-black/55 text-ink',
  warning: 'bg-warning/90 text-black/85',
  success: 'bg-success/90 text-black/85',
};

export function Badge({ tone, children }: { tone: BadgeTone; children: ReactNode }) {
  return (
    <span className={`inline-flex h-6 items-center rounded-md px-2 text-[11.5px] font-semibold backdrop-blur-md ${badgeTones[tone]}`}>{children}</span>
  );
}

/** A badge of live data (status, players): while the service is unreachable it shows as the last known value. */
function LiveBadge({ tone, children }: { tone: BadgeTone; children: ReactNode }) {
  const { t } = useTranslation();
  const reachable = useServiceReachable();
  if (reachable) return <Badge tone={tone}>{children}</Badge>;
  return (
    <span title={t('common.stale')} data-stale="" className="opacity-60">
      <Badge tone="neutral">{children}</Badge>
    </span>
  );
}

const statusTone: Record<ServerStatus, BadgeTone> = { ONLINE: 'success', MAINTENANCE: 'warning', OFFLINE: 'neutral' };

/** Access, private and players badges; the detail page adds the operational status. */
export function ServerBadges({ server, withStatus = false }: { server: ServerSummary; withStatus?: boolean }) {
  const { t } = useTranslation();
  return (
    <div className="flex flex-wrap items-center gap-1.5">
      <Badge tone={server.accessType === 'WHITELIST' ? 'accent' : 'neutral'}>{t(`server.access.${server.accessType}`)}</Badge>
      {server.isPrivate ? (
        <Tooltip label={t('server.privateHint')}>
          <span tabIndex={0} className="rounded-md outline-none">
            <Badge tone="warning">{t('server.private')}</Badge>
          </span>
        </Tooltip>
      ) : null}
      {withStatus ? <LiveBadge tone={statusTone[server.status]}>{t(`server.status.${server.status}`)}</LiveBadge> : null}
      {server.status === 'ONLINE' ? (
        <LiveBadge tone="neutral">{t('server.players', { online: server.playersOnline, max: server.playersMax })}</LiveBadge>
      ) : null}
    </div>
  );
}

export function StateLine({ server, text }: { server: ServerSummary; text?: string }) {
  const { t } = useTranslation();
  const line = text ?? stateText(server.playerState, t);
  return (
    <p className="flex min-w-0 items-center gap-2 text-[13px] text-ink-muted">
      <span aria-hidden className={`size-2 shrink-0 rounded-full ${toneDot[stateTone(server.playerState.kind)]}`} />
      {/* Cut texts (a maintenance message, say) read whole on hover. */}
      <span title={line} className="truncate">{line}</span>
    </p>
  );
}
