import { Dot } from 'lucide-react';
import { useTranslation } from 'react-i18next';
import { formatRelativeTime } from '../i18n/formats';
import type { Notification } from './notificationCache';
import { notificationTypeIcons } from './notificationTypeIcons';

interface NotificationItemProps {
  notification: Notification;
  onChoose(notification: Notification): void;
  onMarkRead(notification: Notification): void;
}

export function NotificationItem({ notification, onChoose, onMarkRead }: NotificationItemProps) {
  const { t } = useTranslation();
  const unread = notification.readAt === null;
  const Icon = notificationTypeIcons[notification.type];
  return (
    <li className="group relative">
      <button
        type="button"
        onClick={() => onChoose(notification)}
        className="flex w-full gap-3 rounded-xl px-3 py-2.5 pr-10 text-left transition-colors hover:bg-white/[0.05] focus-visible:bg-white/[0.06] focus-visible:outline-none"
      >
        <span
          className={`mt-0.5 flex size-8 shrink-0 items-center justify-center rounded-lg ${
            unread ? 'bg-accent/15 text-accent' : 'bg-white/[0.05] text-ink-faint'
          }`}
        >
          <Icon aria-hidden className="size-4" />
        </span>
        <span className="min-w-0 flex-1">
          <span className={`block text-[13.5px] leading-snug ${unread ? 'font-semibold text-ink' : 'font-normal text-ink-muted'}`}>
            {notification.title}
          </span>
          {notification.body ? (
            <span className="mt-0.5 line-clamp-2 block text-[12.5px] leading-snug text-ink-muted">{notification.body}</span>
          ) : null}
          <span className="mt-1 block text-[11.5px] text-ink-faint">
            {t(`notifications.types.${notification.type}`)} · {formatRelativeTime(notification.createdAt)}
          </span>
        </span>
      </button>
      {unread ? (
        <button
          type="button"
          aria-label={t('notifications.markRead')}
          title={t('notifications.markRead')}
          onClick={() => onMarkRead(notification)}
          className="absolute top-3 right-2 flex size-6 items-center justify-center rounded-full text-accent transition-colors hover:bg-white/[0.08]"
        >
          <Dot aria-hidden strokeWidth={6} className="size-5" />
        </button>
      ) : null}
    </li>
  );
}
