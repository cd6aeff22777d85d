import { useQuery, useQueryClient } from '@tanstack/react-query';
import { useTranslation } from 'react-i18next';
import { queryKeys } from '../../api/queryKeys';
import { Toggle } from '../../shell/elements/Toggle';
import { showToast } from '../../shell/toasts/toastStore';
import { settingsStore, useSettings } from '../settingsStore';
import { DesktopOnly, SettingRow, SettingsSection } from '../SettingsLayout';
import type { ShellFacilities } from '../shellFacilities';
import { hostSystemName } from '../../shell/hostSystem';

function SystemRows({ shell }: { shell: ShellFacilities }) {
  const { t } = useTranslation();
  const queryClient = useQueryClient();
  const closeToTray = useSettings((state) => state.closeToTray);
  const autostart = useQuery({ queryKey: queryKeys.autostart.all(), queryFn: () => shell.autostartEnabled() });
  const switchAutostart = async (enabled: boolean) => {
    try {
      await shell.setAutostart(enabled);
    } catch {
      showToast({ tone: 'error', title: t('settings.system.autostartError') });
    }
    // Either way the switch then shows what the system really holds.
    await queryClient.invalidateQueries({ queryKey: queryKeys.autostart.all() });
  };
  return (
    <>
      <SettingRow label={t('settings.system.autostart', { system: hostSystemName })} hint={t('settings.system.autostartHint')}>
        <Toggle
          label={t('settings.system.autostart', { system: hostSystemName })}
          checked={autostart.data ?? false}
          disabled={autostart.isFetching}
          onCheckedChange={(checked) => void switchAutostart(checked)}
        />
      </SettingRow>
      <SettingRow label={t('settings.system.closeToTray')} hint={t('settings.system.closeToTrayHint')}>
        <Toggle
          label={t('settings.system.closeToTray')}
          checked={closeToTray}
          onCheckedChange={(checked) => settingsStore.getState().update({ closeToTray: checked })}
        />
      </SettingRow>
    </>
  );
}

export function SystemSection({ id, shell }: { id: string; shell: ShellFacilities }) {
  const { t } = useTranslation();
  return (
    <SettingsSection id={id} title={t('settings.system.title')}>
      {shell.desktop ? <SystemRows shell={shell} /> : <DesktopOnly />}
    </SettingsSection>
  );
}
