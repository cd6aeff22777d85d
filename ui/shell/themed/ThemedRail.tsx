import { Link, useLocation } from 'react-router-dom';
import { useTranslation } from 'react-i18next';
import { CountBadge } from '../elements/CountBadge';
import { KestrovaMark } from '../elements/KestrovaMark';
import { Tooltip } from '../elements/Tooltip';
import { ServerSwitcherMenu, ServerSwitcherTrigger } from '../layout/ServerSwitcherButton';
import { customsEntries, isEntryActive, railEntries, settingsEntry, type NavEntry } from '../layout/navigation';
import { useAwaitingTicketCount } from '../layout/useAwaitingTicketCount';
import { useActiveTheme } from '../theme/ActiveTheme';
import { useViewer } from '../viewer';
import { formatLabelled } from '../../i18n/formats';

export const railWidth = 75;

function RailItem({ entry, badge = 0 }: { entry: NavEntry; badge?: number }) {
  const { t } = useTranslation();
  const { pathname } = useLocation();
  const active = isEntryActive(entry.path, pathname);
  const label = t(entry.labelKey);
  const Icon = entry.icon;
  return (
    <Tooltip label={label} side="right">
      <Link
        to={entry.path}
        aria-label={label}
        aria-current={active ? 'page' : undefined}
        className={`relative flex h-11 w-full items-center justify-center transition-colors ${
          active ? 'text-ink' : 'text-ink-faint hover:text-ink'
        }`}
      >
        {active ? <span aria-hidden className="absolute top-2 bottom-2 left-0 w-[3px] rounded-r-full bg-accent" /> : null}
        <span className="relative flex">
          <Icon aria-hidden className="size-5" />
          {badge > 0 ? <CountBadge count={badge} className="absolute -top-2 -right-3 scale-90" /> : null}
        </span>
      </Link>
    </Tooltip>
  );
}

export function ThemedRail() {
  const { t } = useTranslation();
  const { me } = useViewer();
  const { activeServer, servers } = useActiveTheme();
  const awaiting = useAwaitingTicketCount();
  const customs = customsEntries(me?.roles ?? []);
  return (
    <nav
      aria-label={t('bc.nav.label')}
      style={{ width: railWidth }}
      className="fixed top-0 bottom-0 left-0 z-30 flex flex-col items-center border-r border-white/[0.06] bg-black/55 py-4 backdrop-blur-md"
    >
      {activeServer ? (
        <ServerSwitcherMenu server={activeServer} servers={servers} side="right">
          <Tooltip label={t('serverSwitcher.change')} side="right">
            <ServerSwitcherTrigger
              aria-label={formatLabelled(t('serverSwitcher.change'), activeServer.name)}
              className="mb-4 rounded-xl transition-transform outline-none hover:scale-105 focus-visible:ring-2 focus-visible:ring-accent/60"
            >
              <KestrovaMark size={40} />
            </ServerSwitcherTrigger>
          </Tooltip>
        </ServerSwitcherMenu>
      ) : (
        <Tooltip label={t('serverSwitcher.title')} side="right">
          <Link to="/servers" aria-label={t('serverSwitcher.title')} className="mb-4 rounded-xl transition-transform hover:scale-105">
            <KestrovaMark size={40} />
          </Link>
        </Tooltip>
      )}
      <div className="flex w-full flex-1 flex-col items-center gap-0.5 overflow-y-auto">
        {railEntries(activeServer?.slug).map((entry) => (
          <RailItem key={entry.path} entry={entry} />
        ))}
        {customs.length > 0 ? <span aria-hidden className="my-2 h-px w-8 bg-white/10" /> : null}
        {customs.map((entry) => (
          <RailItem key={entry.path} entry={entry} badge={entry.showsAwaitingCount ? awaiting : 0} />
        ))}
      </div>
      <RailItem entry={settingsEntry} />
    </nav>
  );
}
