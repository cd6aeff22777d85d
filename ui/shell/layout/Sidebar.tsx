import { PanelLeftClose, PanelLeftOpen } from 'lucide-react';
import { useTranslation } from 'react-i18next';
import { Skeleton } from '../elements/Skeleton';
import { useActiveTheme } from '../theme/ActiveTheme';
import { uiStore } from '../uiStore';
import { useViewer } from '../viewer';
import { TrafficLights } from '../window/WindowButtons';
import { dragRegion } from '../window/windowControls';
import { AccountMenu } from './AccountMenu';
import { FavoritesSection } from './Favorites';
import { HistoryButtons } from './HistoryButtons';
import { IconButton } from './IconButton';
import { NavItem } from './NavItem';
import { customsEntries, mainEntries, settingsEntry } from './navigation';
import { ServerSwitcherButton } from './ServerSwitcherButton';
import { useAwaitingTicketCount } from './useAwaitingTicketCount';
import { useSidebarCollapsed } from './useWindowWidth';

export const sidebarWidth = { expanded: 248, collapsed: 72 } as const;

export function Sidebar() {
  const { t } = useTranslation();
  const { collapsed, forced } = useSidebarCollapsed();
  const { me } = useViewer();
  const { servers, activeServer, settled } = useActiveTheme();
  const awaiting = useAwaitingTicketCount();
  const customs = customsEntries(me?.roles ?? []);
  const toggle = () => uiStore.getState().toggleSidebar();

  return (
    <aside
      style={{ width: collapsed ? sidebarWidth.collapsed : sidebarWidth.expanded }}
      className="relative z-20 flex h-full shrink-0 flex-col border-r border-line bg-surface transition-[width] duration-300 ease-[cubic-bezier(0.22,1,0.36,1)]"
    >
      {collapsed ? (
        <>
          <div {...dragRegion} className="flex h-11 shrink-0 items-center justify-center">
            <TrafficLights />
          </div>
          {forced ? null : (
            <div className="flex justify-center pb-1">
              <IconButton label={t('window.expandSidebar')} icon={PanelLeftOpen} onClick={toggle} />
            </div>
          )}
        </>
      ) : (
        <div {...dragRegion} className="flex h-11 shrink-0 items-center gap-2 pr-2 pl-4">
          <TrafficLights />
          <IconButton label={t('window.toggleSidebar')} icon={PanelLeftClose} onClick={toggle} className="ml-1.5" />
          <div {...dragRegion} className="h-full flex-1" />
          <HistoryButtons />
        </div>
      )}

      <div className={`space-y-1 ${collapsed ? 'flex flex-col items-center px-2' : 'px-3'}`}>
        <AccountMenu variant={collapsed ? 'sidebar-collapsed' : 'sidebar'} />
        {activeServer ? (
          <ServerSwitcherButton server={activeServer} servers={servers} collapsed={collapsed} />
        ) : settled ? null : (
          // Holds the switcher's place while the server list loads, so the navigation does not jump.
          <Skeleton className={collapsed ? 'size-11 rounded-xl' : 'h-[50px] w-full rounded-xl'} />
        )}
      </div>

      <nav aria-label="Navigation principale" className="mt-3 flex min-h-0 flex-1 flex-col">
        <div className={`min-h-0 flex-1 overflow-x-hidden overflow-y-auto pb-3 ${collapsed ? 'px-3' : 'px-3'}`}>
          <ul className="space-y-0.5">
            {mainEntries.map((entry) => (
              <li key={entry.path}>
                <NavItem entry={entry} collapsed={collapsed} />
              </li>
            ))}
          </ul>

          {customs.length > 0 ? (
            <section className="mt-5">
              {collapsed ? (
                <div aria-hidden className="mx-auto mb-2 h-px w-8 bg-line-strong" />
              ) : (
                <h2 className="mb-1 flex h-7 items-center px-3 text-[11px] font-semibold tracking-[0.08em] text-ink-faint uppercase">
                  {t('nav.customs')}
                </h2>
              )}
              <ul className="space-y-0.5">
                {customs.map((entry) => (
                  <li key={entry.path}>
                    <NavItem entry={entry} collapsed={collapsed} badge={entry.showsAwaitingCount ? awaiting : 0} />
                  </li>
                ))}
              </ul>
            </section>
          ) : null}

          <FavoritesSection servers={servers} collapsed={collapsed} />
        </div>

        <div className="border-t border-line px-3 py-2.5">
          <NavItem entry={settingsEntry} collapsed={collapsed} />
        </div>
      </nav>
    </aside>
  );
}
