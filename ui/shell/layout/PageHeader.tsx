import { Users } from 'lucide-react';
import type { ReactNode } from 'react';
import { useTranslation } from 'react-i18next';
import { Mounted, useFrameSlots } from '../frame';
import { useOwnsChrome } from '../theme/ActiveTheme';
import { useUi, uiStore } from '../uiStore';
import { dragRegion } from '../window/windowControls';
import { HistoryButtons } from './HistoryButtons';
import { friendsDockWidth, useSidebarCollapsed, useWindowWidth } from './useWindowWidth';

interface PageHeaderProps {
  title?: string;
  /** Tabs or toolbar shown after the title. */
  children?: ReactNode;
}

function FriendsToggle() {
  const { t } = useTranslation();
  const open = useUi((state) => state.friendsOverlayOpen);
  return (
    <button
      type="button"
      aria-pressed={open}
      onClick={() => uiStore.getState().setFriendsOverlayOpen(!open)}
      className="flex h-8 items-center gap-2 rounded-lg border border-line px-2.5 text-[13px] font-medium text-ink-muted transition-colors hover:bg-white/[0.05] hover:text-ink"
    >
      <Users aria-hidden className="size-4" />
      {open ? t('friends.close') : t('friends.open')}
    </button>
  );
}

/** Every page's title bar: a window drag region holding the page's title and tools. */
export function PageHeader({ title, children }: PageHeaderProps) {
  const ownsChrome = useOwnsChrome();
  const { collapsed } = useSidebarCollapsed();
  const width = useWindowWidth();
  const { headerItems } = useFrameSlots();
    // Titles carry the attribute too: a press on the text should move the window like the bar around it.
  const heading = title ? (
    <h1 {...dragRegion} className="truncate font-display text-[17px] font-semibold tracking-tight text-ink">
      {title}
    </h1>
  ) : null;

  if (ownsChrome) {
    return (
      <header {...dragRegion} className="flex h-[112px] shrink-0 items-center gap-4 pr-[224px] pl-12">
        {title ? (
          <h1 {...dragRegion} className="truncate font-display text-3xl font-bold tracking-tight text-ink">
            {title}
          </h1>
        ) : null}
        {children}
      </header>
    );
  }

  return (
    <header {...dragRegion} className="flex h-11 shrink-0 items-center gap-3 border-b border-line px-4">
      {collapsed ? <HistoryButtons /> : null}
      {heading}
      {children}
      <div {...dragRegion} className="h-full min-w-4 flex-1" />
      <Mounted components={headerItems} />
      {width < friendsDockWidth ? <FriendsToggle /> : null}
    </header>
  );
}
