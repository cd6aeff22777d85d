import { useTranslation } from 'react-i18next';
import { DialogFrame } from '../shell/elements/Dialog';
import { NotificationPreferences, TestNotificationButton } from './NotificationPreferences';

export function NotificationPreferencesDialog({ open, onOpenChange }: { open: boolean; onOpenChange(open: boolean): void }) {
  const { t } = useTranslation();
  return (
    <DialogFrame
      open={open}
      onOpenChange={onOpenChange}
      title={t('notifications.prefs.title')}
      description={t('notifications.prefs.description')}
      size="md"
      footer={
        <>
          <TestNotificationButton className="mr-auto" />
          <button
            type="button"
            onClick={() => onOpenChange(false)}
            className="inline-flex h-9 items-center rounded-lg bg-accent px-4 text-[13px] font-semibold text-white transition-colors hover:bg-accent/90"
          >
            {t('notifications.prefs.done')}
          </button>
        </>
      }
    >
      <NotificationPreferences />
    </DialogFrame>
  );
}
