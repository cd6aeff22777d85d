import { AnimatePresence, motion } from 'motion/react';
import { CircleAlert, CircleCheck, Info, X } from 'lucide-react';
import type { KeyboardEvent } from 'react';
import { toastStore, useToasts, type Toast, type ToastTone } from './toastStore';

const toneIcon: Record<ToastTone, typeof Info> = { info: Info, success: CircleCheck, error: CircleAlert };
const toneColour: Record<ToastTone, string> = {
  info: 'text-info',
  success: 'text-success',
  error: 'text-danger',
};

function ToastCard({ toast }: { toast: Toast }) {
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
    <motion.li
      layout
      initial={{ opacity: 0, y: 12, scale: 0.98 }}
      animate={{ opacity: 1, y: 0, scale: 1 }}
      exit={{ opacity: 0, x: 24 }}
      transition={{ duration: 0.18, ease: [0.22, 1, 0.36, 1] }}
      className="pointer-events-auto flex w-80 items-start gap-3 rounded-xl border border-line bg-surface-raised/95 p-3.5 shadow-2xl shadow-black/40 backdrop-blur"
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
        aria-label="Fermer"
        onClick={dismiss}
        className="-m-1 rounded-md p-1 text-ink-faint transition-colors hover:bg-white/5 hover:text-ink"
      >
        <X aria-hidden className="size-4" />
      </button>
    </motion.li>
  );
}

export function ToastViewport() {
  const toasts = useToasts();
  return (
    <ol aria-live="polite" className="pointer-events-none fixed right-6 bottom-6 z-[100] flex w-80 flex-col gap-2">
      <AnimatePresence initial={false}>
        {toasts.map((toast) => (
          <ToastCard key={toast.id} toast={toast} />
        ))}
      </AnimatePresence>
    </ol>
  );
}
