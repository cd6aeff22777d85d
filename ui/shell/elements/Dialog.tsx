import * as RadixDialog from '@radix-ui/react-dialog';
import { X } from 'lucide-react';
import { useRef, type ReactNode } from 'react';
import { useTranslation } from 'react-i18next';

const widths = { sm: 'max-w-[448px]', md: 'max-w-[576px]', lg: 'max-w-[768px]' } as const;

interface DialogFrameProps {
  open: boolean;
  onOpenChange(open: boolean): void;
  title: string;
  /** Read by screen readers; the title is repeated when there is none. */
  description?: string;
  size?: keyof typeof widths;
  footer?: ReactNode;
  /** An action placed in the header, beside the close button. */
  headerAction?: ReactNode;
  children?: ReactNode;
  /**
   * The dialog opened by itself, not at the player's request: focus goes to the dialog, not
   * to its close button, which would otherwise greet the player with a focus ring.
   */
  unprompted?: boolean;
}

export function DialogFrame({
  open,
  onOpenChange,
  title,
  description,
  size = 'md',
  footer,
  headerAction,
  children,
  unprompted = false,
}: DialogFrameProps) {
  const { t } = useTranslation();
  const content = useRef<HTMLDivElement>(null);
  const focusDialog = (event: Event) => {
    event.preventDefault();
    content.current?.focus();
  };
  return (
    <RadixDialog.Root open={open} onOpenChange={onOpenChange}>
      <RadixDialog.Portal>
        <RadixDialog.Overlay className="dialog-overlay fixed inset-0 z-50 bg-black/55 backdrop-blur-sm" />
        <RadixDialog.Content
          ref={content}
          onOpenAutoFocus={unprompted ? focusDialog : undefined}
          className={`dialog-content fixed top-1/2 left-1/2 z-50 flex max-h-[85vh] w-[calc(100%-48px)] ${widths[size]} -translate-x-1/2 -translate-y-1/2 flex-col rounded-2xl border border-line bg-surface-raised shadow-2xl shadow-black/50 outline-none`}
        >
          <header className="flex items-start gap-4 px-6 pt-5 pb-3">
            <div className="min-w-0 flex-1">
              <RadixDialog.Title className="font-display text-lg font-semibold text-ink">{title}</RadixDialog.Title>
              <RadixDialog.Description className={description ? 'mt-1 text-sm text-ink-muted' : 'sr-only'}>
                {description ?? title}
              </RadixDialog.Description>
            </div>
            {headerAction}
            <RadixDialog.Close
              aria-label={t('common.close')}
              className="-mr-2 rounded-lg p-1.5 text-ink-faint transition-colors hover:bg-white/5 hover:text-ink"
            >
              <X aria-hidden className="size-4.5" />
            </RadixDialog.Close>
          </header>
          <div className="min-h-0 flex-1 overflow-y-auto px-6 pb-5">{children}</div>
          {footer ? <footer className="flex justify-end gap-2 border-t border-line px-6 py-4">{footer}</footer> : null}
        </RadixDialog.Content>
      </RadixDialog.Portal>
    </RadixDialog.Root>
  );
}
