import { ChevronRight, Server } from 'lucide-react';
import { useTranslation } from 'react-i18next';
import { Link } from 'react-router-dom';
import { EmptyState } from '../shell/elements/EmptyState';
import { ServerCard, ServerCardSkeleton } from './ServerCard';
import { useServerList } from './serverList';

const cell = 'w-[300px] shrink-0 snap-start';

/** "Mes serveurs" on the home page: a snapping row of cards. */
export function MyServersSection() {
  const { t } = useTranslation();
  const servers = useServerList();
  const count = servers.data?.length;
  return (
    <section aria-labelledby="home-my-servers">
      <div className="mb-3 flex items-center gap-2.5">
        <h2 id="home-my-servers" className="font-display text-lg font-semibold text-ink">
          {t('home.myServers')}
        </h2>
        {count !== undefined ? (
          <span className="rounded-md bg-white/[0.07] px-1.5 py-0.5 text-xs font-semibold text-ink-muted tabular-nums">{count}</span>
        ) : null}
        <Link to="/servers" className="ml-auto flex items-center gap-0.5 text-[13px] font-medium text-ink-muted transition-colors hover:text-ink">
          {t('home.seeAll')}
          <ChevronRight aria-hidden className="size-4" />
        </Link>
      </div>
      {servers.isPending ? (
        <div className="flex gap-5 overflow-hidden">
          {[0, 1, 2].map((index) => (
            <div key={index} className={cell}>
              <ServerCardSkeleton />
            </div>
          ))}
        </div>
      ) : count === 0 ? (
        <EmptyState icon={Server} title={t('server.noServers')} />
      ) : servers.data ? (
        <div className="-mx-1 flex snap-x snap-mandatory gap-5 overflow-x-auto px-1 pt-1 pb-3">
          {servers.data.map((server) => (
            <div key={server.id} className={cell}>
              <ServerCard server={server} />
            </div>
          ))}
        </div>
      ) : null}
    </section>
  );
}
