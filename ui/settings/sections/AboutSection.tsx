import { useQuery, useQueryClient } from '@tanstack/react-query';
import { RefreshCw, Trash2 } from 'lucide-react';
import { useTranslation } from 'react-i18next';
import { queryKeys } from '../../api/queryKeys';
import { assetStatusStore } from '../../servers/assetStatusStore';
import { Toggle } from '../../shell/elements/Toggle';
import { showToast } from '../../shell/toasts/toastStore';
import { useUpdateControls } from '../../shell/updateControls';
import { clearCache } from '../clearCache';
import { settingsStore, useSettings } from '../settingsStore';
import { buttonClass, SettingRow, SettingsSection } from '../SettingsLayout';
import type { ShellFacilities } from '../shellFacilities';
import { formatLabelled } from '../../i18n/formats';

function UpdateCheckButton() {
  const { t } = useTranslation();
  const updates = useUpdateControls();
  return (
    <button type="button" className={buttonClass} disabled={updates?.phase !== 'idle'} onClick={() => updates?.runManualUpdateCheck()}>
      <RefreshCw aria-hidden className={`size-4 ${updates?.phase === 'checking' ? 'animate-spin' : ''}`} />
      {t('updates.checkNow')}
    </button>
  );
}

function VersionText({ shell }: { shell: ShellFacilities }) {
  const version = useQuery({ queryKey: queryKeys.appVersion.all(), queryFn: () => shell.appVersion(), enabled: shell.desktop, staleTime: Infinity });
  if (!shell.desktop) return <span className="text-sm text-ink-muted tabular-nums">web</span>;
  return <span className="text-sm text-ink-muted tabular-nums">v{version.data ?? '…'}</span>;
}

export function AboutSection({ id, shell }: { id: string; shell: ShellFacilities }) {
  const { t } = useTranslation();
  const queryClient = useQueryClient();
  const autoCheck = useSettings((state) => state.launcherAutoCheck);
  const clear = () =>
    void clearCache({
      storage: localStorage,
      clearIndexes: shell.desktop ? () => shell.clearIndexes() : undefined,
      clearAssetStatuses: () => assetStatusStore.getState().clear(),
      queryClient,
      done: () => showToast({ tone: 'success', title: t('settings.about.cacheCleared') }),
    });
  return (
    <SettingsSection id={id} title={t('settings.about.title')}>
      <SettingRow label={t('settings.about.autoCheck')} hint={t('settings.about.autoCheckHint')}>
        <Toggle
          label={t('settings.about.autoCheck')}
          checked={autoCheck}
          onCheckedChange={(checked) => settingsStore.getState().update({ launcherAutoCheck: checked })}
        />
      </SettingRow>
      <SettingRow label={t('settings.about.version')} hint={formatLabelled(t('settings.about.channel'), t('settings.about.stable'))}>
        <VersionText shell={shell} />
        {shell.desktop ? <UpdateCheckButton /> : null}
      </SettingRow>
      <SettingRow label={t('settings.about.clearCache')} hint={t('settings.about.clearCacheHint')}>
        <button type="button" className={buttonClass} onClick={clear}>
          <Trash2 aria-hidden className="size-4" />
          {t('settings.about.clearCache')}
        </button>
      </SettingRow>
    </SettingsSection>
  );
}
