import * as DropdownMenu from '@radix-ui/react-dropdown-menu';
import { Info, MoreHorizontal, Pin, PinOff, ScrollText } from 'lucide-react';
import { useTranslation } from 'react-i18next';
import { useNavigate } from 'react-router-dom';
import { uiStore, useUi } from '../shell/uiStore';
import type { ServerSummary } from './records';

const item =
  'flex cursor-default items-center gap-2.5 rounded-md px-2.5 py-1.5 text-[13.5px] text-ink outline-none select-none data-[highlighted]:bg-white/[0.07]';

export function ServerMenu({ server, size = 'sm' }: { server: ServerSummary; size?: 'sm' | 'lg' }) {
  const { t } = useTranslation();
  const navigate = useNavigate();
  const pinned = useUi((state) => state.favoriteServerIds.includes(server.id));
  return (
    <DropdownMenu.Root>
      <DropdownMenu.Trigger
        aria-label={t('server.more')}
        className={`flex shrink-0 items-center justify-center rounded-lg text-ink-faint transition-colors hover:bg-white/[0.07] hover:text-ink data-[state=open]:bg-white/[0.07] data-[state=open]:text-ink ${
          size === 'lg' ? 'size-12 rounded-xl border border-line-strong' : 'size-8'
        }`}
      >
        <MoreHorizontal aria-hidden className="size-4.5" />
      </DropdownMenu.Trigger>
      <DropdownMenu.Portal>
        <DropdownMenu.Content
          align="end"
          sideOffset={6}
          className="menu-content z-[80] min-w-52 rounded-xl border border-line bg-surface-overlay p-1.5 shadow-2xl shadow-black/50"
        >
          <DropdownMenu.Item className={item} onSelect={() => uiStore.getState().toggleFavoriteServer(server.id)}>
            {pinned ? <PinOff aria-hidden className="size-4 text-ink-muted" /> : <Pin aria-hidden className="size-4 text-ink-muted" />}
            {pinned ? t('server.unpin') : t('server.pin')}
          </DropdownMenu.Item>
          <DropdownMenu.Item className={item} onSelect={() => void navigate(`/servers/${encodeURIComponent(server.slug)}`)}>
            <Info aria-hidden className="size-4 text-ink-muted" />
            {t('server.details')}
          </DropdownMenu.Item>
          <DropdownMenu.Item className={item} onSelect={() => void navigate('/rules')}>
            <ScrollText aria-hidden className="size-4 text-ink-muted" />
            {t('server.rules')}
          </DropdownMenu.Item>
        </DropdownMenu.Content>
      </DropdownMenu.Portal>
    </DropdownMenu.Root>
  );
}
