import { Hourglass } from 'lucide-react';
import { useTranslation } from 'react-i18next';
import { EmptyState } from '../elements/EmptyState';
import { PageHeader } from '../layout/PageHeader';

/** Stands for a page that a later development phase brings. */
export function PlaceholderPage({ titleKey }: { titleKey: string }) {
  const { t } = useTranslation();
  return (
    <div className="flex h-full min-h-0 flex-col">
      <PageHeader title={t(titleKey)} />
      <div className="flex min-h-0 flex-1 items-center justify-center overflow-y-auto p-10">
        <EmptyState icon={Hourglass} title={t('placeholder.title')} description={t('placeholder.description')} className="w-full max-w-lg" />
      </div>
    </div>
  );
}
