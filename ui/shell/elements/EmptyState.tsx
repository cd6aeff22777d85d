import type { LucideIcon } from 'lucide-react';
import type { ReactNode } from 'react';

interface EmptyStateProps {
  icon?: LucideIcon;
  title: string;
  description?: string;
  action?: ReactNode;
  className?: string;
}

export function EmptyState({ icon: Icon, title, description, action, className = '' }: EmptyStateProps) {
  return (
    <div
      className={`flex flex-col items-center justify-center gap-3 rounded-2xl border border-dashed border-line-strong px-8 py-12 text-center ${className}`}
    >
      {Icon ? (
        <span className="flex size-12 items-center justify-center rounded-2xl bg-accent/10 text-accent">
          <Icon aria-hidden className="size-6" />
        </span>
      ) : null}
      <div className="max-w-sm space-y-1">
        <p className="font-display text-base font-semibold text-ink">{title}</p>
        {description ? <p className="text-sm leading-relaxed text-balance text-ink-muted">{description}</p> : null}
      </div>
      {action ? <div className="mt-1">{action}</div> : null}
    </div>
  );
}
