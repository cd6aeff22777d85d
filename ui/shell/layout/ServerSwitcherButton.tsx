import { ChevronsUpDown } from 'lucide-react';
import { useTranslation } from 'react-i18next';
import { useNavigate } from 'react-router-dom';
import type { ServerSummary } from '../../servers/serverList';
import { ServerLogo } from '../elements/ServerLogo';
import { Tooltip } from '../elements/Tooltip';

/** The active server; leads to the server list until the switcher panel exists. */
export function ServerSwitcherButton({ server, collapsed }: { server: ServerSummary; collapsed: boolean }) {
  const { t } = useTranslation();
  const navigate = useNavigate();
  return (
    <Tooltip label={t('serverSwitcher.change')} side="right" enabled={collapsed}>
      <button
        type="button"
        aria-label={`${t('serverSwitcher.change')} : ${server.name}`}
        onClick={() => void navigate('/servers')}
        className={`flex items-center gap-2.5 rounded-xl border border-line bg-white/[0.02] transition-colors hover:bg-white/[0.05] ${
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
      </button>
    </Tooltip>
  );
}
