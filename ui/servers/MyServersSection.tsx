import { Server } from 'lucide-react';
import { useTranslation } from 'react-i18next';
import { CardRow } from '../shell/elements/CardRow';
import { EmptyState } from '../shell/elements/EmptyState';
import { SectionHeading } from '../shell/elements/SectionHeading';
import { ServerCard, ServerCardSkeleton } from './ServerCard';
import { useServerList } from './serverList';

const cellWidth = 'w-[300px]';

/** "Mes serveurs" on the home page: a snapping row of cards. */
export function MyServersSection() {
  const { t } = useTranslation();
  const servers = useServerList();
  const count = servers.data?.length;
  return (
    <section aria-labelledby="home-my-servers">
      <SectionHeading
        id="home-my-servers"
        title={t('home.myServers')}
        count={
          count !== undefined ? (
            <span className="rounded-md bg-white/[0.07] px-1.5 py-0.5 text-xs font-semibold text-ink-muted tabular-nums">{count}</span>
          ) : null
        }
        seeAll={{ to: '/servers', label: t('home.seeAll') }}
      />
      {servers.isPending ? (
        <CardRow cellClassName={cellWidth} Placeholder={ServerCardSkeleton} cards={undefined} />
      ) : count === 0 ? (
        <EmptyState icon={Server} title={t('server.noServers')} />
      ) : servers.data ? (
        <CardRow
          cellClassName={cellWidth}
          Placeholder={ServerCardSkeleton}
          cards={servers.data.map((server) => ({ key: server.id, card: <ServerCard server={server} /> }))}
        />
      ) : null}
    </section>
  );
}
