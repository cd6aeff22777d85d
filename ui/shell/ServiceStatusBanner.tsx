import { Loader2, WifiOff } from 'lucide-react';
import { enterFrom, leaveTo, settleEase } from './motion/motion';
import { Presence } from './motion/Presence';
import { useState } from 'react';
import { useTranslation } from 'react-i18next';
import { serviceConnectivity } from '../api/client';
import { useServiceReachable } from '../api/connectivity';

/**
 * The one sign of an outage: a small bar over the bottom of the window while the
 * community service does not answer. It leaves by itself when the service is back.
 */
export function ServiceStatusBanner() {
  const { t } = useTranslation();
  const reachable = useServiceReachable();
  const [retrying, setRetrying] = useState(false);
  const retry = () => {
    setRetrying(true);
    void serviceConnectivity.retryNow().finally(() => setRetrying(false));
  };
  return (
    <Presence>
      {reachable ? null : (
        <div
          key="offline"
          role="status"
          style={{ ...enterFrom({ y: 16, duration: 0.2, ease: settleEase }), ...leaveTo({ y: 16, duration: 0.2, ease: settleEase }) }}
          className="fixed bottom-5 left-1/2 z-[70] flex max-w-[min(44rem,calc(100vw-2rem))] -translate-x-1/2 items-center gap-3 rounded-xl border border-warning/30 bg-surface-overlay/95 py-2.5 pr-2.5 pl-3.5 shadow-2xl shadow-black/50 backdrop-blur"
        >
          <WifiOff aria-hidden className="size-4.5 shrink-0 text-warning" />
          <div className="min-w-0 flex-1">
            <p className="text-[13.5px] font-semibold text-ink">{t('common.offlineTitle')}</p>
            <p className="text-xs text-ink-muted">{t('common.offlineText')}</p>
          </div>
          <button
            type="button"
            onClick={retry}
            disabled={retrying}
            className="inline-flex h-8 shrink-0 items-center gap-1.5 rounded-lg border border-line-strong px-3 text-[13px] font-medium text-ink transition-colors hover:bg-white/[0.06] disabled:opacity-60"
          >
            {retrying ? <Loader2 aria-hidden className="size-3.5 animate-spin" /> : null}
            {t('common.retry')}
          </button>
        </div>
      )}
    </Presence>
  );
}
