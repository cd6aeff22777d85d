import { useTranslation } from 'react-i18next';
import { ResourcesList } from '../../servers/ResourcesList';
import { Toggle } from '../../shell/elements/Toggle';
import { settingsStore, useSettings } from '../settingsStore';
import { DesktopOnly, SettingRow, SettingsSection } from '../SettingsLayout';

export function ResourcesSection({ id, desktop }: { id: string; desktop: boolean }) {
  const { t } = useTranslation();
  const autoUpdate = useSettings((state) => state.assetsAutoUpdate);
  return (
    <SettingsSection id={id} title={t('settings.resources.title')} description={t('settings.resources.description')}>
      <SettingRow label={t('settings.resources.auto')} hint={t('settings.resources.autoHint')}>
        <Toggle
          label={t('settings.resources.auto')}
          checked={autoUpdate}
          onCheckedChange={(checked) => settingsStore.getState().update({ assetsAutoUpdate: checked })}
        />
      </SettingRow>
      <div className="py-3.5 last:pb-0">{desktop ? <ResourcesList /> : <DesktopOnly />}</div>
    </SettingsSection>
  );
}
