import * as Popover from '@radix-ui/react-popover';
import { Check, Plus } from 'lucide-react';
import { useTranslation } from 'react-i18next';
import { Link, useLocation } from 'react-router-dom';
import type { FrameServer } from '../frame';
import { CountBadge } from '../elements/CountBadge';
import { ServerLogo } from '../elements/ServerLogo';
import { Tooltip } from '../elements/Tooltip';
import { useUi, uiStore } from '../uiStore';
import { isEntryActive } from './navigation';

/** Favourite ids without a matching server are skipped here but stay stored. */
export function favoriteServers(favoriteIds: readonly string[], servers: readonly FrameServer[]): FrameServer[] {
  const byId = new Map(servers.map((server) => [server.id, server]));
  return favoriteIds.flatMap((id) => {
    const server = byId.get(id);
    return server ? [server] : [];
  });
}

function PinServerList({ servers }: { servers: readonly FrameServer[] }) {
  const { t } = useTranslation();
  const favoriteIds = useUi((state) => state.favoriteServerIds);
  return (
    <Popover.Content
      side="right"
      align="start"
      sideOffset={10}
      className="menu-content z-[80] w-64 rounded-xl border border-line bg-surface-overlay p-1.5 shadow-2xl shadow-black/50"
    >
      <p className="px-2.5 pt-1.5 pb-2 text-xs font-semibold tracking-wide text-ink-faint uppercase">{t('favorites.choose')}</p>
      <ul role="listbox" aria-multiselectable="true" className="max-h-72 overflow-y-auto">
        {servers.map((server) => {
          const pinned = favoriteIds.includes(server.id);
          return (
            <li key={server.id}>
              <button
                type="button"
                role="option"
                aria-selected={pinned}
                onClick={() => uiStore.getState().toggleFavoriteServer(server.id)}
                className="flex w-full items-center gap-2.5 rounded-md px-2.5 py-1.5 text-left text-[13.5px] text-ink transition-colors hover:bg-white/[0.06]"
              >
                <ServerLogo name={server.name} image={server.logoUrl} size={24} />
                <span className="min-w-0 flex-1 truncate">{server.name}</span>
                <Check aria-hidden className={`size-4 text-accent ${pinned ? '' : 'invisible'}`} />
              </button>
            </li>
          );
        })}
      </ul>
    </Popover.Content>
  );
}

export function FavoritesSection({ servers, collapsed }: { servers: readonly FrameServer[]; collapsed: boolean }) {
  const { t } = useTranslation();
  const { pathname } = useLocation();
  const favoriteIds = useUi((state) => state.favoriteServerIds);
  const favorites = favoriteServers(favoriteIds, servers);
  return (
    <section className="mt-5">
      <div className={`mb-1 flex h-7 items-center ${collapsed ? 'justify-center' : 'justify-between pr-1 pl-3'}`}>
        {collapsed ? null : (
          <h2 className="text-[11px] font-semibold tracking-[0.08em] text-ink-faint uppercase">{t('nav.favorites')}</h2>
        )}
        <Popover.Root>
          <Tooltip label={t('nav.addFavorite')} side="right">
            <Popover.Trigger
              aria-label={t('nav.addFavorite')}
              className="flex size-6 items-center justify-center rounded-md text-ink-faint transition-colors hover:bg-white/[0.06] hover:text-ink"
            >
              <Plus aria-hidden className="size-4" />
            </Popover.Trigger>
          </Tooltip>
          <Popover.Portal>
            <PinServerList servers={servers} />
          </Popover.Portal>
        </Popover.Root>
      </div>
      {favorites.length === 0 && !collapsed ? (
        <p className="px-3 py-1.5 text-xs leading-relaxed text-balance text-ink-faint">{t('favorites.empty')}</p>
      ) : null}
      <ul className="space-y-0.5">
        {favorites.map((server) => {
          const path = `/servers/${encodeURIComponent(server.slug)}`;
          const active = isEntryActive(path, pathname);
          return (
            <li key={server.id}>
              <Tooltip label={server.name} side="right" enabled={collapsed}>
                <Link
                  to={path}
                  aria-label={collapsed ? server.name : undefined}
                  aria-current={active ? 'page' : undefined}
                  className={`flex items-center gap-2.5 rounded-lg py-1.5 transition-colors ${
                    active ? 'bg-accent/12' : 'hover:bg-white/[0.04]'
                  } ${collapsed ? 'justify-center px-0' : 'px-2.5'}`}
                >
                  <span className="relative flex">
                    <ServerLogo name={server.name} image={server.logoUrl} size={28} />
                    {collapsed ? <CountBadge count={server.unreadPatchNotes} className="absolute -top-1.5 -right-2 scale-90" /> : null}
                  </span>
                  {collapsed ? null : (
                    <>
                      <span className="min-w-0 flex-1">
                        <span className="block truncate text-[13px] font-medium text-ink">{server.name}</span>
                        {server.tagline ? <span className="block truncate text-[11.5px] text-ink-faint">{server.tagline}</span> : null}
                      </span>
                      <CountBadge count={server.unreadPatchNotes} />
                    </>
                  )}
                </Link>
              </Tooltip>
            </li>
          );
        })}
      </ul>
    </section>
  );
}
