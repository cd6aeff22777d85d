import { useTranslation } from 'react-i18next';
import { PageHeader } from '../shell/layout/PageHeader';
import { MyServersSection } from './MyServersSection';

/** The default home until the content pages bring theirs. */
export function HomePage() {
  const { t } = useTranslation();
  return (
    <>
      <PageHeader title={t('nav.home')} />
      <div className="min-h-0 flex-1 overflow-y-auto px-8 pt-6 pb-10">
        <MyServersSection />
      </div>
    </>
  );
}
