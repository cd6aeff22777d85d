import { useTranslation } from 'react-i18next';

/** The dot on a ticket the staff answered and the player has not opened since. */
export function UnreadReplyMark() {
  const { t } = useTranslation();
  return <span role="img" title={t('tickets.unreadReply')} aria-label={t('tickets.unreadReply')} className="size-2 shrink-0 rounded-full bg-accent" />;
}
