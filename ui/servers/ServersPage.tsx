import { enterFrom, settleEase } from '../shell/motion/motion';
import { Server } from 'lucide-react';
import { useTranslation } from 'react-i18next';
import { EmptyState } from '../shell/elements/EmptyState';
import { PageHeader } from '../shell/layout/PageHeader';
import { ServerCard, ServerCardSkeleton } from './ServerCard';
import { useServerList } from './serverList';

const grid = 'grid grid-cols-[repeat(auto-fill,minmax(260px,1fr))] gap-5';

export function ServersPage() {
  const { t } = useTranslation();
  const servers = useServerList();
  return (
    <>
      <PageHeader title={t('servers.title')} />
      <div className="min-h-0 flex-1 overflow-y-auto px-8 pt-6 pb-10">
        <p className="mb-6 text-sm text-ink-muted">{t('servers.subtitle')}</p>
        {servers.isPending ? (
          <div className={grid}>
            {[0, 1, 2].map((index) => (
              <ServerCardSkeleton key={index} />
            ))}
          </div>
        ) : servers.data?.length === 0 ? (
          <EmptyState icon={Server} title={t('server.noServers')} />
        ) : servers.data ? (
          <div className={grid}>
            {servers.data.map((server, index) => (
              <div key={server.id} className="enter" style={enterFrom({ y: 10, duration: 0.3, delay: index * 0.05, ease: settleEase })}>
                <ServerCard server={server} />
              </div>
            ))}
          </div>
        ) : null}
      </div>
    </>
  );
}
