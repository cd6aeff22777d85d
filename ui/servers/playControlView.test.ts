import { describe, expect, it } from 'vitest';
import { i18n } from '../i18n/translator';
import { defaultAssetStatus, type ServerAssetStatus, type SyncProgress } from './assetStatusStore';
import { playControlView } from './playControlView';
import type { PlayerState } from './records';

const t = (key: string, values?: Record<string, unknown>) => i18n.t(key, values);
const downloading = (doneBytes: number, totalBytes: number): SyncProgress => ({
  phase: 'downloading',
  pack: 'core',
  checked: 0,
  toCheck: 0,
  doneBytes,
  totalBytes,
  doneFiles: 0,
  totalFiles: 3,
  speed: 0,
});

function view(playerState: PlayerState, assets: Partial<ServerAssetStatus> = {}, flags: { preparing?: boolean; launching?: boolean } = {}) {
  return playControlView({
    server: { playerState },
    assets: { ...defaultAssetStatus, ...assets },
    preparing: flags.preparing ?? false,
    launching: flags.launching ?? false,
    t,
  });
}

const ready: PlayerState = { kind: 'READY' };

describe('play control', () => {
  it.each<[string, ReturnType<typeof view>['label'], ReturnType<typeof view>]>([
    ['idle', 'Jouer', view(ready)],
    ['launching', 'Lancement…', view(ready, { status: 'syncing', progress: downloading(1, 2) }, { launching: true })],
    ['preparing before progress', 'Vérification des ressources…', view(ready, {}, { preparing: true })],
    ['downloading', 'Ressources 66 %', view(ready, { status: 'syncing', progress: downloading(2, 3) })],
    ['downloading an empty total', 'Vérification des ressources…', view(ready, { status: 'syncing', progress: downloading(0, 0) })],
    ['outdated with size', 'Mettre à jour (2 Ko)', view(ready, { status: 'outdated', pending: { bytes: 2048, files: 2 } })],
    ['outdated without size', 'Jouer', view(ready, { status: 'outdated' })],
    ['rules', 'Lire le règlement', view({ kind: 'RULES_PENDING', rulebookId: 'r', rulebookTitle: 'R', version: 2 })],
    ['rejected', 'Voir ma candidature', view({ kind: 'WHITELIST_REJECTED', retryAvailableAt: null })],
  ])('reads %s as %s', (_case, label, result) => {
    expect(result.label.replace(/\u202f|\u00a0/g, ' ')).toBe(label);
  });

  it('is busy while syncing and offers the update only on a ready server', () => {
    expect(view(ready, { status: 'syncing' })).toMatchObject({ busy: true, disabled: true, ready: true });
    expect(view(ready, { status: 'outdated' })).toMatchObject({ needsUpdate: true, busy: false, disabled: false });
    expect(view({ kind: 'RULES_PENDING', rulebookId: 'r', rulebookTitle: 'R', version: 2 }, { status: 'outdated' }).needsUpdate).toBe(false);
  });

  it('is disabled in maintenance and shows the staff message as tooltip', () => {
    expect(view({ kind: 'MAINTENANCE', message: 'Retour à 21 h' })).toMatchObject({ disabled: true, tooltip: 'Retour à 21 h', label: 'En maintenance' });
    expect(view({ kind: 'MAINTENANCE', message: null }).tooltip).toBe('En maintenance');
    expect(view({ kind: 'OFFLINE' }).disabled).toBe(true);
  });
});
