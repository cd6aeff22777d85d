import * as Tabs from '@radix-ui/react-tabs';
import { Search, X } from 'lucide-react';
import { useState } from 'react';
import { useTranslation } from 'react-i18next';
import type { Friend } from '../../api/records';
import { formatRelativeTime } from '../../i18n/formats';
import { Avatar } from '../elements/Avatar';
import { matchesFriendQuery } from '../friends/friendFilters';
import { useFriendRequests, useFriends } from '../friends/friendsProvider';
import { AccountMenu } from '../layout/AccountMenu';
import { IconButton } from '../layout/IconButton';

function statusLine(friend: Friend, t: (key: string, values?: Record<string, string>) => string): string {
  const { state, serverName } = friend.presence;
  if (state === 'IN_GAME' && serverName) return t('friends.playingOn', { server: serverName });
  if (state === 'OFFLINE') return t('friends.offline');
  return t('bc.profile.online');
}

function FriendList({ title, friends }: { title: string; friends: Friend[] }) {
  const { t } = useTranslation();
  if (friends.length === 0) return null;
  return (
    <section className="mt-3">
      <h3 className="mb-1 px-1 text-[11px] font-semibold tracking-[0.08em] text-ink-faint uppercase">{title}</h3>
      <ul>
        {friends.map((friend) => (
          <li key={friend.id} className={`flex items-center gap-2.5 rounded-lg px-1 py-1.5 ${friend.presence.state === 'OFFLINE' ? 'opacity-55' : ''}`}>
            <Avatar name={friend.displayName} image={friend.avatarUrl} presence={friend.presence.state} size={32} />
            <div className="min-w-0">
              <p title={friend.displayName} className="truncate text-[13px] font-medium text-ink">{friend.displayName}</p>
              <p title={statusLine(friend, t)} className="truncate text-xs text-ink-faint">{statusLine(friend, t)}</p>
            </div>
          </li>
        ))}
      </ul>
    </section>
  );
}

const tabClass =
  'h-8 flex-1 rounded-md text-[13px] font-medium text-ink-muted transition-colors hover:text-ink data-[state=active]:bg-white/[0.08] data-[state=active]:text-ink';

export function ProfilePanel({ onClose }: { onClose(): void }) {
  const { t } = useTranslation();
  const [query, setQuery] = useState('');
  const friends = useFriends();
  const requests = useFriendRequests();
  const shown = (friends.data ?? []).filter((friend) => matchesFriendQuery(friend, query));
  const online = shown.filter((friend) => friend.presence.state !== 'OFFLINE');
  const offline = shown.filter((friend) => friend.presence.state === 'OFFLINE');
  return (
    <aside className="fixed top-[18px] right-[18px] bottom-[18px] z-50 flex w-[303px] flex-col rounded-2xl border border-white/[0.08] bg-surface-raised/95 p-3 shadow-2xl shadow-black/60 backdrop-blur-xl">
      <div className="flex items-center gap-1">
        <div className="min-w-0 flex-1">
          <AccountMenu variant="panel" />
        </div>
        <IconButton label={t('bc.profile.close')} icon={X} onClick={onClose} />
      </div>
      <Tabs.Root defaultValue="friends" className="mt-2 flex min-h-0 flex-1 flex-col">
        <Tabs.List className="flex gap-1 rounded-lg bg-black/30 p-1">
          <Tabs.Trigger value="friends" className={tabClass}>
            {t('friends.title')}
          </Tabs.Trigger>
          <Tabs.Trigger value="messages" className={tabClass}>
            {t('bc.profile.messages')}
          </Tabs.Trigger>
          <Tabs.Trigger value="requests" className={tabClass}>
            {t('friends.requests')}
          </Tabs.Trigger>
        </Tabs.List>
        <Tabs.Content value="friends" className="flex min-h-0 flex-1 flex-col outline-none">
          <label className="mt-3 flex h-9 items-center gap-2 rounded-lg border border-line bg-black/20 px-2.5 focus-within:border-accent/60">
            <Search aria-hidden className="size-4 text-ink-faint" />
            <input
              value={query}
              onChange={(event) => setQuery(event.target.value)}
              placeholder={t('bc.search')}
              aria-label={t('bc.search')}
              className="min-w-0 flex-1 bg-transparent text-[13px] text-ink outline-none placeholder:text-ink-faint"
            />
          </label>
          <div className="min-h-0 flex-1 overflow-y-auto">
            {friends.isSuccess && shown.length === 0 ? (
              <p className="py-6 text-center text-[13px] text-ink-faint">{t('friends.noResults')}</p>
            ) : null}
            <FriendList title={t('bc.profile.onlineCount', { count: online.length })} friends={online} />
            <FriendList title={t('bc.profile.offlineCount', { count: offline.length })} friends={offline} />
          </div>
        </Tabs.Content>
        <Tabs.Content value="messages" className="outline-none">
          <p className="py-8 text-center text-[13px] text-ink-faint">{t('bc.profile.noMessages')}</p>
        </Tabs.Content>
        <Tabs.Content value="requests" className="min-h-0 flex-1 overflow-y-auto pt-2 outline-none">
          {requests.isSuccess && requests.data.length === 0 ? (
            <p className="py-8 text-center text-[13px] text-ink-faint">{t('friends.noRequests')}</p>
          ) : (
            <ul className="space-y-1">
              {(requests.data ?? []).map((request) => (
                <li key={request.id} className="flex items-center gap-2.5 rounded-lg px-1 py-1.5">
                  <Avatar name={request.displayName} image={request.avatarUrl} size={32} />
                  <div className="min-w-0 flex-1">
                    <p title={request.displayName} className="truncate text-[13px] font-medium text-ink">{request.displayName}</p>
                    <p title={formatRelativeTime(request.sentAt)} className="truncate text-xs text-ink-faint">{formatRelativeTime(request.sentAt)}</p>
                  </div>
                  <button type="button" className="rounded-md bg-accent px-2 py-1 text-xs font-semibold text-white">
                    {t('friends.accept')}
                  </button>
                  <button type="button" className="rounded-md border border-line px-2 py-1 text-xs text-ink-muted">
                    {t('friends.decline')}
                  </button>
                </li>
              ))}
            </ul>
          )}
        </Tabs.Content>
      </Tabs.Root>
    </aside>
  );
}
