import { Lock } from 'lucide-react';
import type { ReactNode } from 'react';
import { useTranslation } from 'react-i18next';
import { Link } from 'react-router-dom';
import { hasPermission, type PermissionKey } from '../api/permissions';
import { EmptyState } from '../shell/elements/EmptyState';
import { PageHeader } from '../shell/layout/PageHeader';
import { useViewer } from '../shell/viewer';

/**
 * A staff page, or for anyone without its permission a page saying it is for staff:
 * the service would refuse its reads, and an empty desk would read as "nothing to do".
 */
export function StaffOnly({ permission, children }: { permission: PermissionKey; children: ReactNode }) {
  const { t } = useTranslation();
  const { me } = useViewer();
  if (me !== null && hasPermission(me.roles, permission)) return <>{children}</>;
  return (
    <div className="flex h-full min-h-0 flex-col">
      <PageHeader title={t('customs.staffOnlyTitle')} />
      <div className="flex min-h-0 flex-1 items-center justify-center overflow-y-auto p-10">
        <EmptyState
          icon={Lock}
          title={t('customs.staffOnlyTitle')}
          description={t('customs.staffOnlyText')}
          className="w-full max-w-lg"
          action={
            <Link to="/" className="inline-flex h-9 items-center rounded-lg bg-accent px-4 text-sm font-semibold text-white transition-colors hover:bg-accent-strong">
              {t('common.backHome')}
            </Link>
          }
        />
      </div>
    </div>
  );
}
