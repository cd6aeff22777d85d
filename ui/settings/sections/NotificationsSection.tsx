import { useTranslation } from 'react-i18next';
import { NotificationPreferences, TestNotificationButton } from '../../notifications/NotificationPreferences';
import { SettingsSection } from '../SettingsLayout';

export function NotificationsSection({ id }: { id: string }) {
  const { t } = useTranslation();
  return (
    <SettingsSection id={id} title={t('settings.notifications.title')} description={t('notifications.prefs.description')}>
      <div>
        <NotificationPreferences />
        <TestNotificationButton className="mt-4" />
      </div>
    </SettingsSection>
  );
}
