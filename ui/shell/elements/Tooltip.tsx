import * as RadixTooltip from '@radix-ui/react-tooltip';
import type { ReactNode } from 'react';

interface TooltipProps {
  label: string;
  side?: 'top' | 'right' | 'bottom' | 'left';
  /** When false the trigger is rendered without a tooltip (e.g. labels already visible). */
  enabled?: boolean;
  children: ReactNode;
}

export function Tooltip({ label, side = 'top', enabled = true, children }: TooltipProps) {
  if (!enabled) return <>{children}</>;
  return (
    <RadixTooltip.Root>
      <RadixTooltip.Trigger asChild>{children}</RadixTooltip.Trigger>
      <RadixTooltip.Portal>
        <RadixTooltip.Content
          side={side}
          sideOffset={8}
          className="tooltip-content z-[90] rounded-md border border-line bg-surface-overlay px-2.5 py-1.5 text-xs font-medium text-ink shadow-lg shadow-black/40"
        >
          {label}
        </RadixTooltip.Content>
      </RadixTooltip.Portal>
    </RadixTooltip.Root>
  );
}
