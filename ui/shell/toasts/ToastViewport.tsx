import { enterFrom, leaveTo, settleEase } from '../motion/motion';
import { Presence, type PresenceChildProps } from '../motion/Presence';
import { CircleAlert, CircleCheck, Info, X } from 'lucide-react';
import type { KeyboardEvent } from 'react';
import { useTranslation } from 'react-i18next';
import { toastStore, useToasts, type Toast, type ToastTone } from './toastStore';

const toneIcon: Record<ToastTone, typeof Info> = { info: Info, success: CircleCheck, error: CircleAlert };
const toneColour: Record<ToastTone, string> = {
  info: 'text-info',
  success: 'text-success',
  error: 'text-danger',
};

function ToastCard({ toast, className = '', onAnimationEnd }: { toast: Toast } & PresenceChildProps) {
  const { t } = useTranslation();
  const Icon = toneIcon[toast.tone];
  const dismiss = () => toastStore.getState().dismiss(toast.id);
  const run = () => {
    toast.onClick?.();
    dismiss();
  };
  const onKeyDown = (event: KeyboardEvent) => {
    if (event.key === 'Enter' || event.key === ' ') {
      event.preventDefault();
      run();
    }
  };
  const clickable = toast.onClick !== undefined;
  return (
    <li
      style={{
        ...enterFrom({ y: 12, scale: 0.98, duration: 0.18, ease: settleEase }),
        ...leaveTo({ x: 24, duration: 0.18, ease: settleEase }),
      }}
      onAnimationEnd={onAnimationEnd}
      className={`pointer-events-auto flex w-80 items-start gap-3 rounded-xl border border-line bg-surface-raised/95 p-3.5 shadow-2xl shadow-black/40 backdrop-blur ${className}`}
    >
      <Icon aria-hidden className={`mt-0.5 size-4.5 shrink-0 ${toneColour[toast.tone]}`} />
      <div
        className={`min-w-0 flex-1 ${clickable ? 'cursor-pointer rounded-md outline-none focus-visible:ring-2 focus-visible:ring-accent' : ''}`}
        {...(clickable ? { role: 'button', tabIndex: 0, onClick: run, onKeyDown } : {})}
      >
        <p className="text-sm font-semibold text-ink">{toast.title}</p>
        {toast.description ? <p className="mt-0.5 line-clamp-3 text-[13px] leading-snug text-ink-muted">{toast.description}</p> : null}
      </div>
      <button
        type="button"
        aria-label={t('common.close')}
        onClick={dismiss}
        className="-m-1 rounded-md p-1 text-ink-faint transition-colors hover:bg-white/5 hover:text-ink"
      >
        <X aria-hidden className="size-4" />
      </button>
    </li>
  );
}

export function ToastViewport() {
  const toasts = useToasts();
  return (
    <ol aria-live="polite" className="pointer-events-none fixed right-6 bottom-6 z-[100] flex w-80 flex-col gap-2">
      <Presence initial={false}>
        {toasts.map((toast) => (
          <ToastCard key={toast.id} toast={toast} />
        ))}
      </Presence>
    </ol>
  );
}
