import { useTranslation } from 'react-i18next';
import { PageHeader } from '../shell/layout/PageHeader';
import { scrollWithin } from '../shell/markdown/scrollWithin';
import { useViewer } from '../shell/viewer';
import { AboutSection } from './sections/AboutSection';
import { AccountSection } from './sections/AccountSection';
import { GameSection } from './sections/GameSection';
import { GeneralSection } from './sections/GeneralSection';
import { NotificationsSection } from './sections/NotificationsSection';
import { ResourcesSection } from './sections/ResourcesSection';
import { SystemSection } from './sections/SystemSection';
import { launcherShell, type ShellFacilities } from './shellFacilities';

const sections = ['account', 'general', 'game', 'resources', 'notifications', 'system', 'about'] as const;
type SectionName = (typeof sections)[number];

const sectionId = (name: SectionName) => `settings-${name}`;

function SectionList({ shown }: { shown: readonly SectionName[] }) {
  const { t } = useTranslation();
  return (
    <nav aria-label={t('settings.title')} className="w-52 shrink-0">
      <ul className="sticky top-0 space-y-0.5">
        {shown.map((name) => (
          <li key={name}>
            <button
              type="button"
              onClick={() => {
                const section = document.getElementById(sectionId(name));
                if (section) scrollWithin(section);
              }}
              className="w-full truncate rounded-lg px-3 py-2 text-left text-[13.5px] font-medium text-ink-muted transition-colors hover:bg-white/[0.05] hover:text-ink"
            >
              {t(`settings.${name}.title`)}
            </button>
          </li>
        ))}
      </ul>
    </nav>
  );
}

export function SettingsPage({ shell = launcherShell }: { shell?: ShellFacilities }) {
  const { t } = useTranslation();
  const { me } = useViewer();
  const shown = sections.filter((name) => name !== 'account' || me !== null);
  return (
    <>
      <PageHeader title={t('settings.title')} />
      <div className="min-h-0 flex-1 overflow-y-auto">
        <div className="flex gap-8 px-8 py-6">
          <SectionList shown={shown} />
          <div className="min-w-0 max-w-[768px] flex-1 space-y-6 pb-16">
            <AccountSection id={sectionId('account')} />
            <GeneralSection id={sectionId('general')} />
            <GameSection id={sectionId('game')} shell={shell} />
            <ResourcesSection id={sectionId('resources')} desktop={shell.desktop} />
            <NotificationsSection id={sectionId('notifications')} />
            <SystemSection id={sectionId('system')} shell={shell} />
            <AboutSection id={sectionId('about')} shell={shell} />
          </div>
        </div>
      </div>
    </>
  );
}
