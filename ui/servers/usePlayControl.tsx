import { useState, type ReactNode } from 'react';
import { useTranslation } from 'react-i18next';
import { useNavigate } from 'react-router-dom';
import { RulesAcceptanceDialog } from '../rules/RulesAcceptanceDialog';
import { settingsStore } from '../settings/settingsStore';
import { invoke, isDesktop } from '../shell/bridge';
import { openExternalUrl } from '../shell/openExternalUrl';
import { showToast } from '../shell/toasts/toastStore';
import { windowControls } from '../shell/window/windowControls';
import { useAssetStatus } from './assetStatusStore';
import { syncServerAssets } from './assetSyncInstance';
import { launchServer, updateServerAssets, type LaunchFlowDependencies } from './launchFlow';
import { playControlView, type PlayControlView } from './playControlView';
import type { ServerSummary } from './records';
import { requestLaunch } from './serverApi';

export interface PlayControl extends PlayControlView {
  onClick(): void;
  /** The rules acceptance dialog, mounted beside the button. */
  dialog: ReactNode;
}

function launchDependencies(t: LaunchFlowDependencies['t']): LaunchFlowDependencies {
  return {
    syncServerAssets,
    requestLaunch,
    openExternalUrl: (url) => openExternalUrl(url),
    showToast,
    t,
    settings: () => settingsStore.getState(),
    desktop: isDesktop,
    minimizeWindow: windowControls.minimize,
    exitProcess: (code) => invoke('process:exit', { code }).then(() => undefined),
  };
}

/** The view model every play button shares: what it says, whether it works, what a press does. */
export function usePlayControl(server: ServerSummary): PlayControl {
  const { t } = useTranslation();
  const navigate = useNavigate();
  const assets = useAssetStatus(server.id);
  const [preparing, setPreparing] = useState(false);
  const [launching, setLaunching] = useState(false);
  const [rulebookId, setRulebookId] = useState<string | null>(null);
  const view = playControlView({ server, assets, preparing, launching, t });
  const state = server.playerState;

  function onClick() {
    if (view.disabled) return;
    const deps = launchDependencies(t);
    switch (state.kind) {
      case 'READY':
        if (view.needsUpdate) void updateServerAssets(server, deps, { setPreparing });
        else void launchServer(server, deps, { setPreparing, setLaunching });
        return;
      case 'RULES_PENDING':
        setRulebookId(state.rulebookId);
        return;
      case 'MAINTENANCE':
      case 'OFFLINE':
        return;
      default:
        void navigate(`/servers/${encodeURIComponent(server.slug)}/whitelist`);
    }
  }

  const dialog =
    state.kind === 'RULES_PENDING' ? (
      <RulesAcceptanceDialog
        rulebookId={rulebookId}
        onClose={() => setRulebookId(null)}
      />
    ) : null;

  return { ...view, onClick, dialog };
}
