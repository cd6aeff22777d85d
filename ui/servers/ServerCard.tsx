import { useTranslation } from 'react-i18next';
import { Link } from 'react-router-dom';
import { AvatarStack } from '../shell/elements/Avatar';
import { CountBadge } from '../shell/elements/CountBadge';
import { SeededArt } from '../shell/elements/SeededArt';
import { ServerLogo } from '../shell/elements/ServerLogo';
import { useFriends } from '../shell/friends/friendsProvider';
import { CompactPlayButton } from './PlayButtons';
import type { ServerSummary } from './records';
import { ServerBadges, StateLine } from './ServerBadges';
import { ServerMenu } from './ServerMenu';

/** Friends in game here; presence names the server, not its id. */
export function useFriendsPlaying(serverName: string) {
  const friends = useFriends();
  return (friends.data ?? []).filter((friend) => friend.presence.state === 'IN_GAME' && friend.presence.serverName === serverName);
}

export function ServerCard({ server }: { server: ServerSummary }) {
  const { t } = useTranslation();
  const playing = useFriendsPlaying(server.name);
  const path = `/servers/${encodeURIComponent(server.slug)}`;
  return (
    <article className="group flex flex-col overflow-hidden rounded-2xl border border-line bg-surface-raised transition-[border-color,box-shadow,transform] duration-200 hover:-translate-y-0.5 hover:border-line-strong hover:shadow-xl hover:shadow-black/30">
      {/* The banner repeats the name's link for the pointer only: one tab stop per destination. */}
      <Link to={path} tabIndex={-1} aria-hidden className="relative block aspect-[16/10] overflow-hidden">
        {server.bannerUrl ? (
          <img src={server.bannerUrl} alt="" draggable={false} className="size-full object-cover transition-transform duration-500 group-hover:scale-[1.03]" />
        ) : (
          <SeededArt seed={server.slug} label={server.name} className="size-full transition-transform duration-500 group-hover:scale-[1.03]" labelClassName="text-xl" />
        )}
        <div aria-hidden className="absolute inset-0 bg-gradient-to-t from-black/60 via-transparent to-black/25" />
        <span className="absolute top-3 left-3 flex">
          <ServerLogo name={server.name} image={server.logoUrl} size={36} className="shadow-lg shadow-black/40 ring-1 ring-white/15" />
          <CountBadge count={server.unreadPatchNotes} className="absolute -top-1.5 -right-2 ring-2 ring-surface-raised" />
        </span>
        {playing.length > 0 ? (
          <span className="absolute top-3 right-3">
            <AvatarStack
              size={26}
              title={t('server.friendsPlaying', { count: playing.length })}
              people={playing.map((friend) => ({ id: friend.id, name: friend.displayName, image: friend.avatarUrl }))}
            />
          </span>
        ) : null}
        <span className="absolute bottom-3 left-3">
          <ServerBadges server={server} />
        </span>
      </Link>
      <div className="flex items-center gap-2 px-4 py-3">
        <div className="min-w-0 flex-1 space-y-0.5">
          <h3 className="truncate font-display text-[15px] font-semibold text-ink">
            <Link to={path} className="hover:underline hover:decoration-line-strong hover:underline-offset-4">
              {server.name}
            </Link>
          </h3>
          <StateLine server={server} />
        </div>
        <ServerMenu server={server} />
        <CompactPlayButton server={server} />
      </div>
    </article>
  );
}

export function ServerCardSkeleton() {
  return (
    <div aria-hidden className="overflow-hidden rounded-2xl border border-line bg-surface-raised">
      <div className="aspect-[16/10] animate-pulse bg-white/[0.05]" />
      <div className="space-y-2 px-4 py-3.5">
        <div className="h-4 w-1/2 animate-pulse rounded bg-white/[0.06]" />
        <div className="h-3 w-2/3 animate-pulse rounded bg-white/[0.05]" />
      </div>
    </div>
  );
}
