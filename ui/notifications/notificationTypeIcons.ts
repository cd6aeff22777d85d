import {
  Bell,
  CalendarClock,
  ClipboardList,
  Coins,
  LifeBuoy,
  Megaphone,
  Newspaper,
  ScrollText,
  Users,
  type LucideIcon,
} from 'lucide-react';
import type { NotificationType } from './notificationCache';

/** The icon each type shows in the list, matching the navigation entries of the same areas. */
export const notificationTypeIcons: Record<NotificationType, LucideIcon> = {
  FRIEND_REQUEST: Users,
  FRIEND_ONLINE: Users,
  WHITELIST_DECISION: ClipboardList,
  INTERVIEW_REMINDER: CalendarClock,
  TICKET_REPLY: LifeBuoy,
  PATCH_NOTE: Newspaper,
  RULES_UPDATE: ScrollText,
  ORDER_PAID: Coins,
  ANNOUNCEMENT: Megaphone,
};

export { Bell as NotificationBellIcon };
