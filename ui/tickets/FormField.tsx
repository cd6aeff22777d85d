import type { ReactNode } from 'react';

export const fieldClass =
  'w-full rounded-lg border border-line bg-canvas/60 px-3 py-2 text-[14px] text-ink placeholder:text-ink-faint focus:border-accent focus:outline-none';

/** A labelled form control; `id` ties the label to the control given as child. */
export function FormField({ id, label, children }: { id: string; label: string; children: ReactNode }) {
  return (
    <div>
      <label htmlFor={id} className="mb-1.5 block text-[13px] font-medium text-ink">
        {label}
      </label>
      {children}
    </div>
  );
}
