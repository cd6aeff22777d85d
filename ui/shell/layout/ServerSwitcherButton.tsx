import * as DropdownMenu from '@radix-ui/react-dropdown-menu';
import { Check, ChevronsUpDown } from 'lucide-react';
import type { ReactNode } from 'react';
import { useTranslation } from 'react-i18next';
import { useNavigate } from 'react-router-dom';
import type { FrameServer } from '../frame';
import { ServerLogo } from '../elements/ServerLogo';
import { Tooltip } from '../elements/Tooltip';
import { uiStore } from '../uiStore';
import { formatLabelled } from '../../i18n/formats';

interface ServerSwitcherMenuProps {
  server: FrameServer;
  servers: readonly FrameServer[];
  side: 'right' | 'bottom';
  /** The element that opens the menu; each skin draws its own. */
  children: ReactNode;
}

/** The list of servers: choosing one makes it the active server and goes home, where its content shows. */
export function ServerSwitcherMenu({ server, servers, side, children }: ServerSwitcherMenuProps) {
  const { t } = useTranslation();
  const navigate = useNavigate();
  return (
    <DropdownMenu.Root>
      {children}
      <DropdownMenu.Portal>
        <DropdownMenu.Content
          side={side}
          align="start"
          sideOffset={8}
          className="menu-content z-[80] w-64 rounded-xl border border-line bg-surface-overlay p-1.5 shadow-2xl shadow-black/50"
        >
          <DropdownMenu.Label className="px-2.5 pt-1.5 pb-2 text-xs font-semibold tracking-wide text-ink-faint uppercase">
            {t('serverSwitcher.title')}
          </DropdownMenu.Label>
          <div className="max-h-80 overflow-y-auto">
            {servers.map((entry) => (
              <DropdownMenu.Item
                key={entry.id}
                onSelect={() => {
                  uiStore.getState().setActiveServer(entry.slug);
                  void navigate('/');
                }}
                className="flex cursor-default items-center gap-2.5 rounded-md px-2.5 py-1.5 outline-none select-none data-[highlighted]:bg-white/[0.07]"
              >
                <ServerLogo name={entry.name} image={entry.logoUrl} size={28} />
                <span className="min-w-0 flex-1">
                  <span className="block truncate text-[13.5px] font-medium text-ink">{entry.name}</span>
                  <span className="block truncate text-[11.5px] text-ink-faint">
                    {entry.status === 'ONLINE'
                      ? t('serverSwitcher.players', { online: entry.playersOnline, max: entry.playersMax })
                      : t(`server.status.${entry.status}`)}
                  </span>
                </span>
                <Check aria-hidden className={`size-4 text-accent ${entry.id === server.id ? '' : 'invisible'}`} />
              </DropdownMenu.Item>
            ))}
          </div>
        </DropdownMenu.Content>
      </DropdownMenu.Portal>
    </DropdownMenu.Root>
  );
}

/** Opens the switcher menu, with a Radix trigger around the skin's own element. */
export const ServerSwitcherTrigger = DropdownMenu.Trigger;

interface ServerSwitcherProps {
  server: FrameServer;
  servers: readonly FrameServer[];
  collapsed: boolean;
}

/** The default skin's sidebar button: the active server, and the menu to choose another one. */
export function ServerSwitcherButton({ server, servers, collapsed }: ServerSwitcherProps) {
  const { t } = useTranslation();
  return (
    <ServerSwitcherMenu server={server} servers={servers} side={collapsed ? 'right' : 'bottom'}>
      <Tooltip label={t('serverSwitcher.change')} side="right" enabled={collapsed}>
        <ServerSwitcherTrigger
          aria-label={formatLabelled(t('serverSwitcher.change'), server.name)}
          className={`flex items-center gap-2.5 rounded-xl border border-line bg-white/[0.02] transition-colors outline-none hover:bg-white/[0.05] focus-visible:border-accent/60 data-[state=open]:bg-white/[0.05] ${
            collapsed ? 'size-11 justify-center border-transparent bg-transparent' : 'w-full px-2.5 py-2'
          }`}
        >
          <ServerLogo name={server.name} image={server.logoUrl} size={collapsed ? 30 : 28} />
          {collapsed ? null : (
            <>
              <span className="min-w-0 flex-1 text-left">
                <span className="block truncate text-[13px] font-semibold text-ink">{server.name}</span>
                <span className="block truncate text-[11.5px] text-ink-faint">{t('serverSwitcher.change')}</span>
              </span>
              <ChevronsUpDown aria-hidden className="size-4 text-ink-faint" />
            </>
          )}
        </ServerSwitcherTrigger>
      </Tooltip>
    </ServerSwitcherMenu>
  );
}
