import * as Tabs from '@radix-ui/react-tabs';
import type { ComponentType } from 'react';
import { useTranslation } from 'react-i18next';
import { MyServersSection } from '../servers/MyServersSection';
import { PageHeader } from '../shell/layout/PageHeader';
import { LatestPatchNotesSection } from './LatestPatchNotesSection';

/** Sections other features put on the home page; absent until they exist. */
export interface HomeSlots {
  FeaturedPack?: ComponentType;
  Packs?: ComponentType;
}

const tabNames = ['general', 'news', 'discover'] as const;

const tabClass =
  'relative h-8 rounded-lg px-3 text-[13px] font-medium text-ink-muted transition-colors hover:text-ink data-[state=active]:bg-white/[0.08] data-[state=active]:text-ink';

/** The home page under the default theme: three tabs of sections. */
export function GeneralHome({ slots = {} }: { slots?: HomeSlots }) {
  const { t } = useTranslation();
  const { FeaturedPack, Packs } = slots;
  const sections: Record<(typeof tabNames)[number], ComponentType[]> = {
    general: [FeaturedPack, MyServersSection, LatestPatchNotesSection, Packs].filter((section) => section !== undefined),
    news: [LatestPatchNotesSection],
    discover: [MyServersSection, Packs].filter((section) => section !== undefined),
  };
  return (
    <Tabs.Root defaultValue="general" className="flex min-h-0 flex-1 flex-col">
      <PageHeader>
        <Tabs.List aria-label={t('nav.home')} className="flex gap-1">
          {tabNames.map((name) => (
            <Tabs.Trigger key={name} value={name} className={tabClass}>
              {t(`home.tabs.${name}`)}
            </Tabs.Trigger>
          ))}
        </Tabs.List>
      </PageHeader>
      {tabNames.map((name) => (
        <Tabs.Content key={name} value={name} className="min-h-0 flex-1 overflow-y-auto px-8 pt-6 pb-10 outline-none">
          <div className="flex flex-col gap-10">
            {sections[name].map((Section, index) => (
              <Section key={index} />
            ))}
          </div>
        </Tabs.Content>
      ))}
    </Tabs.Root>
  );
}
