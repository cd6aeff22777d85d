import { useEffect } from 'react';
import { useNavigate } from 'react-router-dom';
import { followNotificationClicks } from './systemNotifications';

/** While signed in: a click on a system notification opens its link in the window the shell brought back. */
export function NotificationClicks() {
  const navigate = useNavigate();
  useEffect(() => followNotificationClicks((path) => void navigate(path)), [navigate]);
  return null;
}
