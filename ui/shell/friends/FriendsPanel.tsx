import { useServiceReachable } from '../../api/connectivity';
import * as Tabs from '@radix-ui/react-tabs';
import { Info, MoreHorizontal, Play, Search, UserPlus } from 'lucide-react';
import { useState } from 'react';
import { useTranslation } from 'react-i18next';
import type { Friend } from '../../api/records';
import { Avatar } from '../elements/Avatar';
import { CountBadge } from '../elements/CountBadge';
import { ServerLogo } from '../elements/ServerLogo';
import { Skeleton } from '../elements/Skeleton';
import { Tooltip } from '../elements/Tooltip';
import { IconButton } from '../layout/IconButton';
import { matchesFriendQuery, sortFriends } from './friendFilters';
import { useFriendRequests, useFriends } from './friendsProvider';

function FriendRow({ friend }: { friend: Friend }) {
  const { t } = useTranslation();
  const { state, serverName } = friend.presence;
  const status =
    state === 'IN_GAME'
      ? t('friends.playingOn', { server: serverName ?? '' })
      : state === 'ONLINE'
        ? t('friends.onLauncher')
        : t('friends.offline');
  return (
    <li
      className={`group flex items-center gap-2.5 rounded-lg px-2 py-1.5 transition-colors hover:bg-white/[0.04] ${
        state === 'OFFLINE' ? 'opacity-55 hover:opacity-100' : ''
      }`}
    >
      <Avatar name={friend.displayName} image={friend.avatarUrl} presence={state} size={34} />
      <div className="min-w-0 flex-1">
        <p title={friend.displayName} className="truncate text-[13px] font-medium text-ink">{friend.displayName}</p>
        {/* A block, not a paragraph: the server logo is drawn with blocks. */}
        <div className={`flex items-center gap-1.5 truncate text-xs ${state === 'IN_GAME' ? 'text-accent' : 'text-ink-faint'}`}>
          {state === 'IN_GAME' && serverName ? <ServerLogo name={serverName} size={14} className="rounded-[4px]" /> : null}
          <span title={status} className="truncate">{status}</span>
        </div>
      </div>
      <div className="flex items-center gap-0.5 opacity-0 transition-opacity group-focus-within:opacity-100 group-hover:opacity-100">
        {state === 'IN_GAME' ? (
          <Tooltip label={t('friends.join')}>
            <IconButton label={t('friends.join')} icon={Play} className="size-7" iconClassName="size-3.5" />
          </Tooltip>
        ) : null}
        <Tooltip label={t('friends.actions')}>
          <IconButton label={t('friends.actions')} icon={MoreHorizontal} className="size-7" iconClassName="size-4" />
        </Tooltip>
      </div>
    </li>
  );
}

function FriendGroup({ title, friends }: { title: string; friends: Friend[] }) {
  if (friends.length === 0) return null;
  return (
    <section className="mt-3 first:mt-1">
      <h3 className="mb-1 px-2 text-[11px] font-semibold tracking-[0.08em] text-ink-faint uppercase">
        {title} — {friends.length}
      </h3>
      <ul>
        {friends.map((friend) => (
          <FriendRow key={friend.id} friend={friend} />
        ))}
      </ul>
    </section>
  );
}

function FriendsTab() {
  const { t, i18n } = useTranslation();
  const [query, setQuery] = useState('');
  const friends = useFriends();
  const reachable = useServiceReachable();
  const shown = sortFriends((friends.data ?? []).filter((friend) => matchesFriendQuery(friend, query)), i18n.language);
  return (
    <>
      <div className="flex items-center gap-2 px-3 pb-2">
        <label className="flex h-9 min-w-0 flex-1 items-center gap-2 rounded-lg border border-line bg-white/[0.03] px-2.5 focus-within:border-accent/60">
          <Search aria-hidden className="size-4 text-ink-faint" />
          <input
            value={query}
            onChange={(event) => setQuery(event.target.value)}
            placeholder={t('friends.search')}
            aria-label={t('friends.search')}
            className="min-w-0 flex-1 bg-transparent text-[13px] text-ink outline-none placeholder:text-ink-faint"
          />
        </label>
        <Tooltip label={t('friends.add')}>
          <IconButton label={t('friends.add')} icon={UserPlus} className="size-9 border border-line" />
        </Tooltip>
      </div>
      <div className="min-h-0 flex-1 overflow-y-auto px-2 pb-3">
        {friends.isPending ? (
          <ul aria-label={t('common.loading')}>
            {Array.from({ length: 6 }, (_, index) => (
              <li key={index} className="flex items-center gap-2.5 px-2 py-1.5">
                <Skeleton className="size-[34px] rounded-full" />
                <div className="flex-1 space-y-1.5">
                  <Skeleton className="h-3 w-28" />
                  <Skeleton className="h-2.5 w-20" />
                </div>
              </li>
            ))}
          </ul>
        ) : shown.length === 0 ? (
          <p className="px-2 py-6 text-center text-[13px] text-ink-faint">{t('friends.noResults')}</p>
        ) : (
          <div data-stale={reachable ? undefined : ''} className={reachable ? undefined : 'opacity-60'}>
            {/* Presence is live data: offline, it is only what was last known. */}
            {reachable ? null : <p className="px-2 pt-1 text-xs text-warning">{t('common.stale')}</p>}
            <FriendGroup title={t('friends.favorites')} friends={shown.filter((friend) => friend.isFavorite)} />
            <FriendGroup title={t('friends.all')} friends={shown.filter((friend) => !friend.isFavorite)} />
          </div>
        )}
      </div>
    </>
  );
}

function RequestsTab() {
  const { t } = useTranslation();
  const requests = useFriendRequests();
  const list = requests.data ?? [];
  if (!requests.isPending && list.length === 0) {
    return <p className="px-4 py-6 text-center text-[13px] text-ink-faint">{t('friends.noRequests')}</p>;
  }
  return (
    <ul className="min-h-0 flex-1 space-y-1 overflow-y-auto px-2 pb-3">
      {list.map((request) => (
        <li key={request.id} className="flex items-center gap-2.5 rounded-lg px-2 py-2">
          <Avatar name={request.displayName} image={request.avatarUrl} size={34} />
          <div className="min-w-0 flex-1">
            <p title={request.displayName} className="truncate text-[13px] font-medium text-ink">{request.displayName}</p>
            <p title={`@${request.username}`} className="truncate text-xs text-ink-faint">@{request.username}</p>
          </div>
          <div className="flex gap-1">
            <button type="button" className="rounded-md bg-accent px-2.5 py-1 text-xs font-semibold text-white hover:bg-accent-strong">
              {t('friends.accept')}
            </button>
            <button type="button" className="rounded-md border border-line px-2.5 py-1 text-xs font-medium text-ink-muted hover:text-ink">
              {t('friends.decline')}
            </button>
          </div>
        </li>
      ))}
    </ul>
  );
}

const tabClass =
  'flex h-8 items-center gap-1.5 rounded-md px-3 text-[13px] font-medium text-ink-muted transition-colors hover:text-ink data-[state=active]:bg-white/[0.07] data-[state=active]:text-ink';

export function FriendsPanel({ className = '' }: { className?: string }) {
  const { t } = useTranslation();
  const requests = useFriendRequests();
  return (
    <Tabs.Root defaultValue="friends" className={`flex h-full w-[280px] flex-col border-l border-line bg-surface ${className}`}>
      <div className="flex h-11 shrink-0 items-center justify-between gap-2 px-3">
        <Tabs.List className="flex gap-1">
          <Tabs.Trigger value="friends" className={tabClass}>
            {t('friends.title')}
          </Tabs.Trigger>
          <Tabs.Trigger value="requests" className={tabClass}>
            {t('friends.requests')}
            <CountBadge count={requests.data?.length ?? 0} />
          </Tabs.Trigger>
        </Tabs.List>
        <Tooltip label={t('friends.info')}>
          <IconButton label={t('friends.info')} icon={Info} className="size-7" iconClassName="size-4" />
        </Tooltip>
      </div>
      <Tabs.Content value="friends" className="flex min-h-0 flex-1 flex-col outline-none">
        <FriendsTab />
      </Tabs.Content>
      <Tabs.Content value="requests" className="flex min-h-0 flex-1 flex-col pt-1 outline-none">
        <RequestsTab />
      </Tabs.Content>
    </Tabs.Root>
  );
}
