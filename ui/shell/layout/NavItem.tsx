import { Link, useLocation } from 'react-router-dom';
import { useTranslation } from 'react-i18next';
import { CountBadge } from '../elements/CountBadge';
import { Tooltip } from '../elements/Tooltip';
import { isEntryActive, type NavEntry } from './navigation';

interface NavItemProps {
  entry: NavEntry;
  collapsed: boolean;
  badge?: number;
}

export function NavItem({ entry, collapsed, badge = 0 }: NavItemProps) {
  const { t } = useTranslation();
  const { pathname } = useLocation();
  const active = isEntryActive(entry.path, pathname);
  const label = t(entry.labelKey);
  const Icon = entry.icon;
  return (
    <Tooltip label={label} side="right" enabled={collapsed}>
      <Link
        to={entry.path}
        aria-label={collapsed ? label : undefined}
        aria-current={active ? 'page' : undefined}
        className={`group relative flex h-9 items-center gap-3 rounded-lg px-3 text-[13.5px] font-medium transition-colors ${
          active ? 'bg-accent/12 text-ink' : 'text-ink-muted hover:bg-white/[0.04] hover:text-ink'
        } ${collapsed ? 'justify-center px-0' : ''}`}
      >
        <span className="relative flex">
          <Icon aria-hidden className={`size-[18px] shrink-0 ${active ? 'text-accent' : ''}`} />
          {collapsed && badge > 0 ? <CountBadge count={badge} className="absolute -top-2 -right-2.5 scale-90" /> : null}
        </span>
        {collapsed ? null : (
          <>
            <span className="min-w-0 flex-1 truncate">{label}</span>
            <CountBadge count={badge} />
          </>
        )}
      </Link>
    </Tooltip>
  );
}
