import * as Popover from '@radix-ui/react-popover';
import { Bell, CheckCheck, Loader2, Settings2 } from 'lucide-react';
import { useEffect, useRef, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { useNavigate } from 'react-router-dom';
import { CountBadge } from '../shell/elements/CountBadge';
import { RetryButton } from '../shell/elements/QueryErrorState';
import { Skeleton } from '../shell/elements/Skeleton';
import type { NotificationFilter } from './notificationApi';
import type { Notification } from './notificationCache';
import { NotificationItem } from './NotificationItem';
import { listedItems, useNotificationActions, useNotificationList, useUnreadCount } from './notificationLists';
import { NotificationPreferencesDialog } from './NotificationPreferencesDialog';

/** Asks for the next page when the row ending the list comes within 120 px of view. */
function NextPageRow({ onVisible }: { onVisible(): void }) {
  const { t } = useTranslation();
  const row = useRef<HTMLLIElement>(null);
  const latest = useRef(onVisible);
  latest.current = onVisible;
  useEffect(() => {
    const element = row.current;
    if (!element || typeof IntersectionObserver === 'undefined') return;
    const observer = new IntersectionObserver((entries) => {
      if (entries.some((entry) => entry.isIntersecting)) latest.current();
    }, { rootMargin: '120px' });
    observer.observe(element);
    return () => observer.disconnect();
  }, []);
  return (
    <li ref={row} role="status" aria-label={t('common.loading')} className="flex justify-center py-3 text-ink-faint">
      <Loader2 aria-hidden className="size-4 animate-spin" />
    </li>
  );
}

function NotificationList({ filter, onChoose, onMarkRead }: { filter: NotificationFilter; onChoose(n: Notification): void; onMarkRead(n: Notification): void }) {
  const { t } = useTranslation();
  const list = useNotificationList(filter);
  if (list.isPending) {
    return (
      <div className="space-y-2 p-3">
        {[0, 1, 2].map((index) => (
          <Skeleton key={index} className="h-14" />
        ))}
      </div>
    );
  }
  if (list.isError) {
    return (
      <div className="flex flex-col items-center gap-3 px-4 py-10 text-center">
        <p className="text-sm text-danger">{t('notifications.error')}</p>
        <RetryButton query={list} />
      </div>
    );
  }
  const items = listedItems(list.data);
  if (items.length === 0) {
    return (
      <div className="flex flex-col items-center gap-2 px-8 py-10 text-center">
        <span className="flex size-11 items-center justify-center rounded-2xl bg-accent/10 text-accent">
          <Bell aria-hidden className="size-5" />
        </span>
        <p className="font-display text-sm font-semibold text-ink">{t(filter === 'unread' ? 'notifications.emptyUnread' : 'notifications.empty')}</p>
        <p className="text-xs leading-relaxed text-ink-muted">{t('notifications.emptyHint')}</p>
      </div>
    );
  }
  return (
    <ul className="space-y-0.5 p-1.5">
      {items.map((item) => (
        <NotificationItem key={item.id} notification={item} onChoose={onChoose} onMarkRead={onMarkRead} />
      ))}
      {list.hasNextPage ? (
        <NextPageRow
          onVisible={() => {
            if (!list.isFetchingNextPage) void list.fetchNextPage();
          }}
        />
      ) : null}
    </ul>
  );
}

const tabClass =
  'rounded-lg px-2.5 py-1 text-[12.5px] font-medium text-ink-muted transition-colors hover:text-ink aria-selected:bg-white/[0.08] aria-selected:text-ink';

/** The bell with the unread count, and the centre it opens. */
export function NotificationCenter() {
  const { t } = useTranslation();
  const navigate = useNavigate();
  const actions = useNotificationActions();
  const unread = useUnreadCount();
  const [open, setOpen] = useState(false);
  const [filter, setFilter] = useState<NotificationFilter>('all');
  const [markingAll, setMarkingAll] = useState(false);
  const [prefsOpen, setPrefsOpen] = useState(false);

  const close = () => {
    setOpen(false);
    actions.dropUnreadList();
  };
  const choose = (notification: Notification) => {
    if (notification.readAt === null) void actions.markOneRead(notification.id);
    if (notification.link) {
      close();
      void navigate(notification.link);
    }
  };
  const markAll = () => {
    setMarkingAll(true);
    void actions.markAllRead().finally(() => setMarkingAll(false));
  };

  return (
    <>
      <Popover.Root open={open} onOpenChange={(next) => (next ? setOpen(true) : close())}>
        <Popover.Trigger
          aria-label={unread > 0 ? t('notifications.titleCount', { count: unread }) : t('notifications.title')}
          className="relative flex size-8 items-center justify-center rounded-lg text-ink-muted transition-colors hover:bg-white/[0.06] hover:text-ink data-[state=open]:bg-white/[0.08] data-[state=open]:text-ink"
        >
          <Bell aria-hidden className="size-[18px]" />
          <CountBadge count={unread} max={9} className="absolute -top-1 -right-1.5 h-4 min-w-4 px-1 text-[10px]" />
        </Popover.Trigger>
        <Popover.Portal>
          <Popover.Content
            side="bottom"
            align="end"
            sideOffset={8}
            collisionPadding={12}
            aria-label={t('notifications.title')}
            className="menu-content z-[70] flex w-[380px] flex-col overflow-hidden rounded-2xl border border-line bg-surface-overlay shadow-2xl shadow-black/50"
            style={{ maxHeight: 'min(560px, calc(100vh - 80px))' }}
          >
            <header className="flex items-center gap-2 border-b border-line px-4 pt-3 pb-2.5">
              <h2 className="flex-1 font-display text-[15px] font-semibold text-ink">{t('notifications.title')}</h2>
              <button
                type="button"
                onClick={markAll}
                disabled={unread === 0 || markingAll}
                className="flex h-7 items-center gap-1.5 rounded-lg px-2 text-xs font-medium text-ink-muted transition-colors hover:bg-white/[0.06] hover:text-ink disabled:pointer-events-none disabled:opacity-40"
              >
                <CheckCheck aria-hidden className="size-3.5" />
                {t('notifications.markAllRead')}
              </button>
              <button
                type="button"
                aria-label={t('notifications.preferences')}
                title={t('notifications.preferences')}
                onClick={() => {
                  setOpen(false);
                  setPrefsOpen(true);
                }}
                className="flex size-7 items-center justify-center rounded-lg text-ink-muted transition-colors hover:bg-white/[0.06] hover:text-ink"
              >
                <Settings2 aria-hidden className="size-4" />
              </button>
            </header>
            <div role="tablist" className="flex gap-1 px-3 pt-2.5 pb-1.5">
              {(['all', 'unread'] as const).map((value) => (
                <button key={value} type="button" role="tab" aria-selected={filter === value} onClick={() => setFilter(value)} className={tabClass}>
                  {t(`notifications.filter.${value}`)}
                  {value === 'unread' && unread > 0 ? <span className="ml-1.5 text-accent tabular-nums">{unread}</span> : null}
                </button>
              ))}
            </div>
            <div role="tabpanel" className="min-h-0 flex-1 overflow-y-auto">
              <NotificationList filter={filter} onChoose={choose} onMarkRead={(n) => void actions.markOneRead(n.id)} />
            </div>
          </Popover.Content>
        </Popover.Portal>
      </Popover.Root>
      <NotificationPreferencesDialog open={prefsOpen} onOpenChange={setPrefsOpen} />
    </>
  );
}
