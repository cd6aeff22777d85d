import { Download } from 'lucide-react';
import { useTranslation } from 'react-i18next';
import { useServiceReachable } from '../api/connectivity';
import { useUpdates, useUpdateStore } from './updateContext';
import type { UpdateState } from './updateStore';

/** A postponed update stays in sight, one click from being installed. */
export function pillVisible({ available, phase, dismissedVersion }: UpdateState): boolean {
  return available !== null && phase === 'idle' && available.version === dismissedVersion;
}

export function UpdatePill() {
  const { t } = useTranslation();
  const store = useUpdateStore();
  const visible = useUpdates(pillVisible);
  const version = useUpdates((state) => state.available?.version ?? '');
  // The outage notice takes the bottom centre: the capsule stands just above it meanwhile.
  const reachable = useServiceReachable();
  if (!visible) return null;
  return (
    <div
      role="status"
      className={`fixed ${reachable ? 'bottom-5' : 'bottom-24'} left-1/2 z-[65] flex -translate-x-1/2 items-center gap-3 rounded-full border border-line-strong bg-surface-overlay/95 py-1.5 pr-1.5 pl-3.5 shadow-2xl shadow-black/50 backdrop-blur transition-[bottom] duration-200`}
    >
      <Download aria-hidden className="size-4 text-accent" />
      <span className="text-[13px] font-medium whitespace-nowrap text-ink">{t('updates.available', { version })}</span>
      <button
        type="button"
        onClick={() => void store.getState().install()}
        className="h-7 rounded-full bg-accent px-3 text-xs font-semibold whitespace-nowrap text-white transition-colors hover:bg-accent-strong"
      >
        {t('updates.installNow')}
      </button>
    </div>
  );
}
