import { Gamepad2, LogOut, MonitorSmartphone } from 'lucide-react';
import { useTranslation } from 'react-i18next';
import { distinctRoleNames } from '../../api/permissions';
import { Avatar } from '../../shell/elements/Avatar';
import { Tooltip } from '../../shell/elements/Tooltip';
import { useFrameSlots } from '../../shell/frame';
import { useViewer } from '../../shell/viewer';
import { buttonClass, SettingsSection } from '../SettingsLayout';

export function AccountSection({ id }: { id: string }) {
  const { t } = useTranslation();
  const { me, logout, logoutAll } = useViewer();
  const { openGameAccount } = useFrameSlots();
  if (!me) return null;
  const roles = distinctRoleNames(me.roles).join(' · ');
  return (
    <SettingsSection id={id} title={t('settings.account.title')}>
      <div className="flex items-center gap-4 pb-4">
        <Avatar name={me.user.displayName} image={me.user.avatarUrl} size={64} />
        <div className="min-w-0 flex-1">
          <p className="truncate font-display text-lg font-semibold text-ink">{me.user.displayName}</p>
          <p className="truncate text-sm text-ink-muted">@{me.user.username}</p>
          <p className="mt-0.5 text-xs text-ink-faint tabular-nums">
            {t('settings.account.discordId')} : {me.user.discordId}
          </p>
          {roles ? <p className="mt-0.5 truncate text-xs text-accent">{roles}</p> : null}
        </div>
      </div>
      <div className="flex flex-wrap gap-2 pt-4">
        {/* The game account dialog fills this slot once it exists. */}
        <button type="button" className={buttonClass} disabled={!openGameAccount} onClick={() => openGameAccount?.()}>
          <Gamepad2 aria-hidden className="size-4" />
          {t('gameAccount.menu')}
        </button>
        <button type="button" className={buttonClass} onClick={logout}>
          <LogOut aria-hidden className="size-4" />
          {t('account.logout')}
        </button>
        <Tooltip label={t('account.logoutAllHint')}>
          <button type="button" className={`${buttonClass} border-danger/40 text-danger hover:bg-danger/10`} onClick={logoutAll}>
            <MonitorSmartphone aria-hidden className="size-4" />
            {t('account.logoutAll')}
          </button>
        </Tooltip>
      </div>
    </SettingsSection>
  );
}
