import { useTranslation } from 'react-i18next';
import type { Language } from '../../i18n/translator';
import { settingsStore, useSettings } from '../settingsStore';
import { Segmented, SettingRow, SettingsSection } from '../SettingsLayout';

// Each language is named in itself.
const languageOptions = [
  { value: 'fr', label: 'Français' },
  { value: 'en', label: 'English' },
] as const satisfies readonly { value: Language; label: string }[];

export function GeneralSection({ id }: { id: string }) {
  const { t } = useTranslation();
  const language = useSettings((state) => state.language);
  return (
    <SettingsSection id={id} title={t('settings.general.title')}>
      <SettingRow label={t('settings.general.language')} hint={t('settings.general.languageHint')}>
        <Segmented
          label={t('settings.general.language')}
          value={language}
          options={languageOptions}
          onChange={(value) => settingsStore.getState().update({ language: value })}
        />
      </SettingRow>
    </SettingsSection>
  );
}
