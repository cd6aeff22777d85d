import { useQuery, useQueryClient } from '@tanstack/react-query';
import { BellRing } from 'lucide-react';
import { useState } from 'react';
import { useTranslation } from 'react-i18next';
import { useNavigate } from 'react-router-dom';
import { queryKeys } from '../api/queryKeys';
import { QueryErrorState } from '../shell/elements/QueryErrorState';
import { Skeleton } from '../shell/elements/Skeleton';
import { Toggle } from '../shell/elements/Toggle';
import { showToast } from '../shell/toasts/toastStore';
import { fetchNotificationPrefs, putNotificationPrefs } from './notificationApi';
import { channelPrefsFor, channels, configurableNotificationTypes, createPrefsSaver, shownChannel } from './preferences';
import { systemNotifier } from './systemNotifications';
import { sendTestNotification } from './testNotification';
import { hostSystemName } from '../shell/hostSystem';

export function useNotificationPrefs() {
  return useQuery({ queryKey: queryKeys.notifications.prefs(), queryFn: fetchNotificationPrefs, staleTime: Infinity });
}

/** The table of alert channels per type, shared by the centre's dialog and the settings page. */
export function NotificationPreferences() {
  const { t } = useTranslation();
  const queryClient = useQueryClient();
  const prefs = useNotificationPrefs();
  const [saver] = useState(() =>
    createPrefsSaver({
      queryClient,
      save: putNotificationPrefs,
      onFailure: () => showToast({ tone: 'error', title: t('notifications.prefs.saveError') }),
    }),
  );

  if (prefs.isError && !prefs.data) return <QueryErrorState query={prefs} />;
  return (
    <div>
      <table className="w-full border-separate border-spacing-0 text-left">
        <thead>
          <tr className="text-[11.5px] font-semibold tracking-wide text-ink-faint uppercase">
            <th scope="col" className="pb-2 font-semibold">{t('notifications.prefs.type')}</th>
            {channels.map((channel) => (
              <th key={channel} scope="col" className="w-20 pb-2 text-center font-semibold">
                {t(`notifications.prefs.channels.${channel}`)}
              </th>
            ))}
          </tr>
        </thead>
        <tbody>
          {configurableNotificationTypes.map((type) => {
            const label = t(`notifications.types.${type}`);
            const values = channelPrefsFor(prefs.data, type);
            return (
              <tr key={type}>
                <th scope="row" className="border-t border-line py-2.5 pr-3 font-normal">
                  <span className="block text-sm font-medium text-ink">{label}</span>
                  <span className="block text-xs text-ink-muted">{t(`notifications.prefs.hints.${type}`)}</span>
                </th>
                {channels.map((channel) => {
                  const shown = shownChannel(values, channel);
                  return (
                    <td key={channel} className="border-t border-line py-2.5 text-center align-middle">
                      <span className="inline-flex justify-center">
                        {prefs.data === undefined ? (
                          <Skeleton className="h-6 w-10 rounded-full" />
                        ) : (
                          <Toggle
                            checked={shown.checked}
                            disabled={shown.disabled}
                            label={`${label} — ${t(`notifications.prefs.channels.${channel}`)}`}
                            onCheckedChange={(checked) => void saver.change(type, channel, checked)}
                          />
                        )}
                      </span>
                    </td>
                  );
                })}
              </tr>
            );
          })}
        </tbody>
      </table>
      <p className="mt-3 text-xs leading-relaxed text-ink-faint">{t('notifications.prefs.footnote', { system: hostSystemName })}</p>
    </div>
  );
}

export function TestNotificationButton({ className = '' }: { className?: string }) {
  const { t } = useTranslation();
  const navigate = useNavigate();
  return (
    <button
      type="button"
      onClick={() => void sendTestNotification(systemNotifier((path) => void navigate(path)))}
      className={`inline-flex h-9 items-center gap-2 rounded-lg border border-line-strong px-3.5 text-[13px] font-medium text-ink transition-colors hover:bg-white/[0.06] ${className}`}
    >
      <BellRing aria-hidden className="size-4" />
      {t('notifications.prefs.test')}
    </button>
  );
}
