import * as Menu from '@radix-ui/react-dropdown-menu';
import { ChevronDown, Gamepad2, LogOut, MonitorSmartphone, RefreshCw, Settings } from 'lucide-react';
import type { ReactNode } from 'react';
import { useTranslation } from 'react-i18next';
import { useNavigate } from 'react-router-dom';
import { distinctRoleNames } from '../../api/permissions';
import { isDesktop } from '../bridge';
import { Avatar } from '../elements/Avatar';
import { KestrovaMark } from '../elements/KestrovaMark';
import { useFrameSlots } from '../frame';
import { useUpdateControls } from '../updateControls';
import { useViewer } from '../viewer';

export type AccountMenuVariant = 'sidebar' | 'sidebar-collapsed' | 'panel';

// No text colour here: two colour utilities on one element resolve by style-sheet order, not by class order.
const itemLayout =
  'flex cursor-default items-center gap-2.5 rounded-md px-2.5 py-2 text-[13.5px] outline-none data-[disabled]:opacity-40 data-[highlighted]:bg-white/[0.06]';
const itemClass = `${itemLayout} text-ink`;

function Separator() {
  return <Menu.Separator className="my-1 h-px bg-line" />;
}

function Trigger({ variant }: { variant: AccountMenuVariant }) {
  const { t } = useTranslation();
  const { me } = useViewer();
  const name = me?.user.displayName ?? 'Kestrova';
  if (variant === 'sidebar-collapsed') return <KestrovaMark size={30} />;
  if (variant === 'panel') {
    return (
      <>
        <Avatar name={name} image={me?.user.avatarUrl ?? null} presence="ONLINE" size={36} />
        <span className="min-w-0 flex-1 text-left">
          <span className="block truncate text-sm font-semibold text-ink">{name}</span>
          <span className="block text-xs text-success">{t('bc.profile.online')}</span>
        </span>
        <ChevronDown aria-hidden className="size-4 text-ink-faint" />
      </>
    );
  }
  return (
    <>
      <KestrovaMark size={28} />
      <span className="flex-1 text-left font-display text-[15px] font-semibold tracking-tight">Kestrova</span>
      {me ? <Avatar name={me.user.displayName} image={me.user.avatarUrl} size={26} /> : null}
      <ChevronDown aria-hidden className="size-4 text-ink-faint" />
    </>
  );
}

export function AccountMenu({ variant }: { variant: AccountMenuVariant }) {
  const { t } = useTranslation();
  const navigate = useNavigate();
  const viewer = useViewer();
  const { openGameAccount } = useFrameSlots();
  const updates = useUpdateControls();
  const checking = updates?.phase === 'checking';
  const me = viewer.me;
  const roleNames = me ? distinctRoleNames(me.roles).join(' · ') : '';

  const item = (icon: ReactNode, label: string, onSelect: () => void) => (
    <Menu.Item className={itemClass} onSelect={onSelect}>
      {icon}
      {label}
    </Menu.Item>
  );

  return (
    <Menu.Root>
      <Menu.Trigger
        aria-label={t('account.switcher')}
        className={`flex items-center gap-2.5 rounded-xl outline-none transition-colors hover:bg-white/[0.05] focus-visible:ring-2 focus-visible:ring-accent data-[state=open]:bg-white/[0.06] ${
          variant === 'sidebar-collapsed' ? 'size-11 justify-center' : 'w-full px-2.5 py-2'
        }`}
      >
        <Trigger variant={variant} />
      </Menu.Trigger>
      <Menu.Portal>
        <Menu.Content
          side={variant === 'sidebar-collapsed' ? 'right' : 'bottom'}
          align="start"
          sideOffset={6}
          className="menu-content z-[80] w-64 rounded-xl border border-line bg-surface-overlay p-1.5 shadow-2xl shadow-black/50"
        >
          {me ? (
            <div className="flex items-center gap-3 px-2.5 pt-2 pb-2.5">
              <Avatar name={me.user.displayName} image={me.user.avatarUrl} presence="ONLINE" size={40} />
              <div className="min-w-0">
                <p className="truncate text-sm font-semibold text-ink">{me.user.displayName}</p>
                <p className="truncate text-xs text-ink-muted">@{me.user.username}</p>
                {roleNames ? <p className="mt-0.5 truncate text-xs text-accent">{roleNames}</p> : null}
              </div>
            </div>
          ) : null}
          {me ? <Separator /> : null}
          {openGameAccount ? item(<Gamepad2 aria-hidden className="size-4 text-ink-muted" />, t('gameAccount.menu'), openGameAccount) : null}
          {item(<Settings aria-hidden className="size-4 text-ink-muted" />, t('account.settings'), () => void navigate('/settings'))}
          <Separator />
          {item(<LogOut aria-hidden className="size-4 text-ink-muted" />, t('account.logout'), viewer.logout)}
          <Menu.Item className={`${itemLayout} items-start text-danger`} onSelect={viewer.logoutAll}>
            <MonitorSmartphone aria-hidden className="mt-0.5 size-4" />
            <span>
              <span className="block">{t('account.logoutAll')}</span>
              <span className="block text-xs text-ink-faint">{t('account.logoutAllHint')}</span>
            </span>
          </Menu.Item>
          {isDesktop && updates ? (
            <>
              <Separator />
              <Menu.Item
                className={itemClass}
                disabled={updates.phase !== 'idle'}
                onSelect={(event) => {
                  // The menu stays open so the spinning icon shows the check running.
                  event.preventDefault();
                  updates.runManualUpdateCheck();
                }}
              >
                <RefreshCw aria-hidden className={`size-4 text-ink-muted ${checking ? 'animate-spin' : ''}`} />
                {t('updates.checkNow')}
              </Menu.Item>
              {updates.currentVersion ? (
                <p className="px-2.5 pb-1.5 text-xs text-ink-faint">{t('updates.appVersion', { version: updates.currentVersion })}</p>
              ) : null}
            </>
          ) : null}
        </Menu.Content>
      </Menu.Portal>
    </Menu.Root>
  );
}
