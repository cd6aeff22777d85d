import { MessageSquare } from 'lucide-react';
import { useTranslation } from 'react-i18next';
import { Link } from 'react-router-dom';
import { formatRelativeTime } from '../i18n/formats';
import { ServerLogo } from '../shell/elements/ServerLogo';
import type { TicketSummary } from './records';
import { hasUnreadReply, replyMarks } from './replyMarks';
import { StatusBadge } from './StatusBadge';
import { UnreadReplyMark } from './UnreadReplyMark';

interface TicketRowProps {
  ticket: TicketSummary;
  to: string;
  /** Staff lists show the author and the awaiting dot. */
  staff?: boolean;
  selected?: boolean;
}

export function TicketRow({ ticket, to, staff = false, selected = false }: TicketRowProps) {
  const { t } = useTranslation();
  const seen = replyMarks((state) => state.seen);
  const unreadReply = !staff && hasUnreadReply(ticket, seen);
  return (
    <Link
      to={to}
      aria-current={selected ? 'page' : undefined}
      data-ticket={ticket.id}
      className={`block rounded-xl border px-4 py-3 transition-colors ${
        selected ? 'border-accent/50 bg-accent/10' : 'border-line bg-surface hover:border-line-strong hover:bg-surface-raised'
      }`}
    >
      <div className="flex items-center gap-2">
        <span className="shrink-0 font-mono text-xs text-ink-faint">#{ticket.number}</span>
        <span className="min-w-0 flex-1 truncate text-[14px] font-medium text-ink">{ticket.subject}</span>
        {staff && ticket.awaitingStaff ? <span title={t('tickets.awaiting')} aria-label={t('tickets.awaiting')} className="size-2 shrink-0 rounded-full bg-danger" /> : null}
        {unreadReply ? <UnreadReplyMark /> : null}
        <StatusBadge status={ticket.status} />
      </div>
      <div className="mt-1.5 flex min-w-0 items-center gap-2 text-xs text-ink-muted">
        {ticket.server ? <ServerLogo name={ticket.server.name} size={16} className="rounded" /> : null}
        <span className="truncate">{ticket.category.name}</span>
        {staff ? <span className="truncate">· {ticket.author.displayName}</span> : null}
        <span className="ml-auto flex shrink-0 items-center gap-1">
          <MessageSquare aria-hidden className="size-3.5" />
          {ticket.messageCount}
        </span>
        <span className="shrink-0">{formatRelativeTime(ticket.lastActivityAt)}</span>
      </div>
    </Link>
  );
}
