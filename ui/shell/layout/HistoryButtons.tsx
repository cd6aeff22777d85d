import { ChevronLeft, ChevronRight } from 'lucide-react';
import { useTranslation } from 'react-i18next';
import { useNavigationHistory } from '../routing/NavigationHistory';
import { IconButton } from './IconButton';

export function HistoryButtons() {
  const { t } = useTranslation();
  const history = useNavigationHistory();
  return (
    <div className="flex items-center gap-0.5">
      <IconButton label={t('window.back')} icon={ChevronLeft} disabled={!history.canGoBack} onClick={history.back} />
      <IconButton label={t('window.forward')} icon={ChevronRight} disabled={!history.canGoForward} onClick={history.forward} />
    </div>
  );
}
