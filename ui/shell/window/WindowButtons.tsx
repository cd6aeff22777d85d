import { Minus, X } from 'lucide-react';
import { useTranslation } from 'react-i18next';
import { windowControls } from './windowControls';

/** Close then minimize, as small round coloured buttons whose symbols show on hover or focus. */
export function TrafficLights({ className = '' }: { className?: string }) {
  const { t } = useTranslation();
  const base =
    'group/light flex size-3.5 items-center justify-center rounded-full outline-none transition-[filter] focus-visible:ring-2 focus-visible:ring-white/60';
  return (
    <div className={`group flex items-center gap-2 ${className}`}>
      <button type="button" aria-label={t('window.close')} onClick={() => void windowControls.close()} className={`${base} bg-[#ff5f57]`}>
        <X aria-hidden strokeWidth={3} className="size-2.5 text-black/60 opacity-0 group-hover:opacity-100 group-focus-within:opacity-100" />
      </button>
      <button
        type="button"
        aria-label={t('window.minimize')}
        onClick={() => void windowControls.minimize()}
        className={`${base} bg-[#febc2e]`}
      >
        <Minus aria-hidden strokeWidth={3} className="size-2.5 text-black/60 opacity-0 group-hover:opacity-100 group-focus-within:opacity-100" />
      </button>
    </div>
  );
}

/** Flat window buttons for the themed skin's top-right corner. */
export function CornerWindowButtons({ className = '' }: { className?: string }) {
  const { t } = useTranslation();
  const base =
    'flex h-[30px] w-11 items-center justify-center text-ink-muted transition-colors outline-none hover:text-ink focus-visible:bg-white/10';
  return (
    <div className={`flex ${className}`}>
      <button type="button" aria-label={t('window.minimize')} onClick={() => void windowControls.minimize()} className={`${base} hover:bg-white/10`}>
        <Minus aria-hidden className="size-4" />
      </button>
      <button type="button" aria-label={t('window.close')} onClick={() => void windowControls.close()} className={`${base} hover:bg-[#c42b1c] hover:text-white`}>
        <X aria-hidden className="size-4" />
      </button>
    </div>
  );
}
