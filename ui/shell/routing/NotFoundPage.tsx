import { Compass } from 'lucide-react';
import { useTranslation } from 'react-i18next';
import { Link } from 'react-router-dom';
import { EmptyState } from '../elements/EmptyState';
import { PageHeader } from '../layout/PageHeader';

/** An address that leads nowhere: say so and offer the way home. */
export function NotFoundPage() {
  const { t } = useTranslation();
  return (
    <div className="flex h-full min-h-0 flex-col">
      <PageHeader title={t('common.notFoundTitle')} />
      <div className="flex min-h-0 flex-1 items-center justify-center overflow-y-auto p-10">
        <EmptyState
          icon={Compass}
          title={t('common.notFoundTitle')}
          description={t('common.notFoundText')}
          className="w-full max-w-lg"
          action={
            <Link
              to="/"
              className="inline-flex h-9 items-center rounded-lg bg-accent px-4 text-sm font-semibold text-white transition-colors hover:bg-accent-strong focus-visible:ring-2 focus-visible:ring-accent/60 focus-visible:outline-none"
            >
              {t('common.backHome')}
            </Link>
          }
        />
      </div>
    </div>
  );
}
