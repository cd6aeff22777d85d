import { useQuery } from '@tanstack/react-query';
import { FolderOpen, RotateCcw } from 'lucide-react';
import { useTranslation } from 'react-i18next';
import { queryKeys } from '../../api/queryKeys';
import { showToast } from '../../shell/toasts/toastStore';
import { chooseGameFolder } from '../gameFolder';
import { settingsStore, useSettings, type GameLaunchBehavior } from '../settingsStore';
import { buttonClass, DesktopOnly, Segmented, SettingRow, SettingsSection } from '../SettingsLayout';
import type { ShellFacilities } from '../shellFacilities';

function GameFolder({ shell }: { shell: ShellFacilities }) {
  const { t } = useTranslation();
  const gameDir = useSettings((state) => state.gameDir);
  const effective = useQuery({
    queryKey: queryKeys.gameDir.forSetting(gameDir),
    queryFn: () => shell.gameDir(gameDir),
  });
  const title = t('settings.game.choose');
  const choose = async () => {
    const choice = await chooseGameFolder(shell, title).catch(() => ({ outcome: 'cancelled' as const }));
    if (choice.outcome === 'invalid') showToast({ tone: 'error', title: t('settings.game.invalid') });
    if (choice.outcome === 'chosen') settingsStore.getState().update({ gameDir: choice.path });
  };
  let shown: string;
  if (effective.isPending) shown = '…';
  else shown = effective.data ?? t('settings.game.notFound');
  return (
    <div className="py-3.5 first:pt-0">
      <p className="text-sm font-medium text-ink">{t('settings.game.folder')}</p>
      <p
        data-testid="game-folder"
        className={`mt-2 truncate rounded-lg border border-line bg-black/25 px-3 py-2 text-[12.5px] ${
          effective.data ? 'font-mono text-ink' : 'text-ink-muted'
        }`}
        title={shown}
      >
        {shown}
      </p>
      <p className="mt-1.5 text-xs text-ink-faint">{t(gameDir ? 'settings.game.custom' : 'settings.game.detected')}</p>
      <div className="mt-3 flex flex-wrap gap-2">
        <button type="button" className={buttonClass} onClick={() => void choose()}>
          <FolderOpen aria-hidden className="size-4" />
          {title}
        </button>
        {gameDir ? (
          <button type="button" className={buttonClass} onClick={() => settingsStore.getState().update({ gameDir: null })}>
            <RotateCcw aria-hidden className="size-4" />
            {t('settings.game.auto')}
          </button>
        ) : null}
      </div>
    </div>
  );
}

const launchBehaviors: readonly GameLaunchBehavior[] = ['minimize', 'close', 'stay'];

export function GameSection({ id, shell }: { id: string; shell: ShellFacilities }) {
  const { t } = useTranslation();
  const behavior = useSettings((state) => state.gameLaunchBehavior);
  return (
    <SettingsSection id={id} title={t('settings.game.title')}>
      {shell.desktop ? (
        <GameFolder shell={shell} />
      ) : (
        <SettingRow label={t('settings.game.folder')} hint={<DesktopOnly />} />
      )}
      <SettingRow label={t('settings.game.launchBehavior')} hint={t('settings.game.launchBehaviorHint')}>
        <Segmented
          label={t('settings.game.launchBehavior')}
          value={behavior}
          options={launchBehaviors.map((value) => ({ value, label: t(`settings.game.launch.${value}`) }))}
          onChange={(value) => settingsStore.getState().update({ gameLaunchBehavior: value })}
        />
      </SettingRow>
    </SettingsSection>
  );
}
