import { act, render, screen } from '@testing-library/react';
import { beforeEach, describe, expect, it } from 'vitest';
import { assetStatusStore, type SyncProgress } from './assetStatusStore';
import { panelPercent, SyncPanel } from './SyncPanel';

const base: SyncProgress = { phase: 'checking', pack: 'core', checked: 0, toCheck: 0, doneBytes: 0, totalBytes: 0, doneFiles: 0, totalFiles: 0, speed: 0 };
const text = (element: HTMLElement) => element.textContent?.replace(/\u202f|\u00a0/g, ' ');

beforeEach(() => assetStatusStore.getState().clear());

describe('sync panel', () => {
  it.each<[Partial<SyncProgress>, number | null]>([
    [{ checked: 0, toCheck: 0 }, null],
    [{ checked: 2, toCheck: 3 }, 66],
    [{ phase: 'downloading', doneBytes: 0, totalBytes: 0 }, 100],
    [{ phase: 'downloading', doneBytes: 999, totalBytes: 1000 }, 99],
  ])('shows %j as %s', (fields, percent) => {
    expect(panelPercent({ ...base, ...fields })).toBe(percent);
  });

  it('shows sizes, speed and time left while downloading, and one card per server to act on', () => {
    render(<SyncPanel />);
    act(() => {
      const update = assetStatusStore.getState().update;
      update('s1', {
        status: 'syncing',
        serverName: 'Origin',
        progress: { ...base, phase: 'downloading', doneBytes: 512 * 1024 ** 2, totalBytes: 1024 ** 3, speed: 4 * 1024 ** 2 },
      });
      update('s2', { status: 'outdated', serverName: 'Horizon', pending: { bytes: 2048, files: 1 } });
      update('s3', { status: 'outdated', serverName: 'Atlas' });
      update('s4', { status: 'ready', serverName: 'Nova' });
    });
    expect(screen.getByText('Téléchargement des ressources — Origin')).toBeInTheDocument();
    expect(text(screen.getByText(/^512 Mo/))).toBe('512 Mo / 1 Go');
    expect(text(screen.getByText(/\/s ·/))).toBe('4 Mo/s · 2 min 08 s');
    expect(screen.getByRole('progressbar')).toHaveAttribute('aria-valuenow', '50');
    expect(text(screen.getByText(/fichier$/))).toBe('2 Ko · 1 fichier');
    // Outdated without a measured size: no size line.
    expect(screen.getByText('Mise à jour des ressources — Atlas').parentElement?.querySelectorAll('p')).toHaveLength(1);
    expect(screen.queryByText(/Nova/)).toBeNull();
    expect(screen.getAllByRole('button', { name: 'Mettre à jour' })).toHaveLength(2);
  });
});
