import { useTranslation } from 'react-i18next';
import { DialogFrame } from '../shell/elements/Dialog';

interface ConfirmDialogProps {
  open: boolean;
  title: string;
  text: string;
  confirmLabel: string;
  danger?: boolean;
  pending?: boolean;
  onConfirm(): void;
  onClose(): void;
}

/** A question with "Annuler" beside its confirm button. */
export function ConfirmDialog({ open, title, text, confirmLabel, danger = false, pending = false, onConfirm, onClose }: ConfirmDialogProps) {
  const { t } = useTranslation();
  return (
    <DialogFrame
      open={open}
      onOpenChange={(next) => (next ? undefined : onClose())}
      size="sm"
      title={title}
      description={text}
      footer={
        <>
          <button
            type="button"
            onClick={onClose}
            className="h-9 rounded-lg border border-line-strong px-4 text-sm font-medium text-ink-muted transition-colors hover:bg-white/[0.05] hover:text-ink"
          >
            {t('assets.cancel')}
          </button>
          <button
            type="button"
            disabled={pending}
            onClick={onConfirm}
            className={`h-9 rounded-lg px-4 text-sm font-semibold text-white transition-colors disabled:opacity-50 ${
              danger ? 'bg-danger hover:bg-danger/85' : 'bg-accent hover:bg-accent-strong'
            }`}
          >
            {confirmLabel}
          </button>
        </>
      }
    />
  );
}
