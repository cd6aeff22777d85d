import { useTranslation } from 'react-i18next';
import { errorText } from '../../api/apiError';

/** A failure as the user reads it: the service's message, else the generic text. */
export function useErrorText(): (error: unknown) => string {
  const { t } = useTranslation();
  return (error) => errorText(error, t);
}
