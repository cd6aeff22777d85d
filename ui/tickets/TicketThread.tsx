import { Lock } from 'lucide-react';
import { useTranslation } from 'react-i18next';
import { formatLongDay } from '../i18n/formats';
import { Avatar } from '../shell/elements/Avatar';
import { openExternalUrl } from '../shell/openExternalUrl';
import { parseEvent, type TicketMessage } from './records';

/** The text of a system line, from its event string. */
export function useEventText(): (message: TicketMessage) => string {
  const { t } = useTranslation();
  return (message) => {
    const event = parseEvent(message.event ?? '');
    const name = message.author.displayName;
    switch (event.kind) {
      case 'status':
        return t('tickets.events.status', { name, status: t(`tickets.status.${event.status}`) });
      case 'assigned':
        return t('tickets.events.assigned', { name, assignee: event.assignee });
      case 'unassigned':
        return t('tickets.events.unassigned', { name });
      default:
        return t('tickets.events.autoClosed');
    }
  };
}

function EventLine({ message }: { message: TicketMessage }) {
  const eventText = useEventText();
  return (
    <li className="flex items-center gap-3 py-1 text-xs text-ink-faint" data-event={message.event}>
      <span className="h-px flex-1 bg-line" />
      <span className="text-center">
        {eventText(message)} · {formatLongDay(message.createdAt)}
      </span>
      <span className="h-px flex-1 bg-line" />
    </li>
  );
}

function bubbleStyle(message: TicketMessage): string {
  if (message.isInternal) return 'border-warning/40 bg-warning/10';
  if (message.author.isStaff) return 'border-accent/40 bg-accent/12';
  return 'border-line bg-surface-raised';
}

function MessageBubble({ message }: { message: TicketMessage }) {
  const { t } = useTranslation();
  const mirrored = message.author.isStaff;
  return (
    <li className={`flex items-start gap-3 ${mirrored ? 'flex-row-reverse' : ''}`} data-message={message.id} data-internal={message.isInternal || undefined}>
      <Avatar name={message.author.displayName} image={message.author.avatarUrl} size={32} />
      <div className={`max-w-[80%] min-w-0 rounded-2xl border px-4 py-2.5 ${bubbleStyle(message)}`}>
        <div className="flex flex-wrap items-center gap-1.5 text-xs text-ink-muted">
          <span className="font-semibold text-ink">{message.author.displayName}</span>
          {message.author.isStaff ? <span className="rounded bg-accent/20 px-1.5 py-px text-[11px] font-medium text-accent">{t('tickets.staff')}</span> : null}
          {message.isInternal ? (
            <span className="inline-flex items-center gap-1 rounded bg-warning/20 px-1.5 py-px text-[11px] font-medium text-warning">
              <Lock aria-hidden className="size-3" />
              {t('tickets.internal')}
            </span>
          ) : null}
          <span>· {formatLongDay(message.createdAt)}</span>
        </div>
        {message.body !== '' ? <p className="mt-1 text-[14px] leading-relaxed break-words whitespace-pre-wrap text-ink">{message.body}</p> : null}
        {message.attachments.length > 0 ? (
          <div className="mt-2 flex flex-wrap gap-2">
            {message.attachments.map((attachment) => (
              <button
                key={attachment.id}
                type="button"
                title={attachment.fileName}
                onClick={() => void openExternalUrl(attachment.url)}
                className="h-24 w-32 overflow-hidden rounded-lg border border-line bg-surface-overlay hover:border-line-strong"
              >
                <img src={attachment.url} alt={attachment.fileName} className="size-full object-cover" draggable={false} />
              </button>
            ))}
          </div>
        ) : null}
      </div>
    </li>
  );
}

/** Messages in the order received; system events as centred lines. */
export function TicketThread({ messages }: { messages: readonly TicketMessage[] }) {
  return (
    <ol className="space-y-4" aria-live="polite">
      {messages.map((message) => (message.event !== null ? <EventLine key={message.id} message={message} /> : <MessageBubble key={message.id} message={message} />))}
    </ol>
  );
}
