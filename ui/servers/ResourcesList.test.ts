import { describe, expect, it } from 'vitest';
import { i18n } from '../i18n/translator';
import { defaultAssetStatus, type ServerAssetStatus } from './assetStatusStore';
import { resourceStatusText } from './ResourcesList';

const t = (key: string, values?: Record<string, unknown>) => i18n.t(key, values);
const progress = { phase: 'downloading' as const, pack: 'core', checked: 0, toCheck: 0, doneBytes: 512, totalBytes: 2048, doneFiles: 0, totalFiles: 2, speed: 0 };

describe('resources list status line', () => {
  it.each<[Partial<ServerAssetStatus>, string]>([
    [{}, 'Pas encore vérifiées'],
    [{ status: 'checking' }, 'Vérification…'],
    [{ status: 'syncing', progress: { ...progress, phase: 'checking' } }, 'Vérification…'],
    [{ status: 'syncing', progress }, 'Téléchargement : 25 % de 2 Ko'],
    [{ status: 'outdated', pending: { bytes: 3 * 1024 ** 2, files: 4 } }, 'Mise à jour disponible : 3 Mo'],
    [{ status: 'outdated' }, 'Mise à jour disponible'],
    [{ status: 'unavailable', error: 'nanos world introuvable (installé via Steam ?)' }, 'nanos world introuvable (installé via Steam ?)'],
    [{ status: 'error' }, 'Erreur'],
    [{ status: 'ready' }, 'À jour'],
  ])('%j reads %s', (fields, text) => {
    expect(resourceStatusText({ ...defaultAssetStatus, ...fields }, t).replace(/\u202f|\u00a0/g, ' ')).toBe(text);
  });
});
