import { LoaderCircle, Play, RefreshCw } from 'lucide-react';
import { Tooltip } from '../shell/elements/Tooltip';
import type { ServerSummary } from './records';
import { usePlayControl, type PlayControl } from './usePlayControl';

function PlayIcon({ control, className }: { control: PlayControl; className: string }) {
  if (control.busy) return <LoaderCircle aria-hidden className={`${className} animate-spin`} />;
  if (control.needsUpdate) return <RefreshCw aria-hidden className={className} />;
  return <Play aria-hidden className={`${className} fill-current`} />;
}

/** The round button of server cards: icon only, the label as tooltip and accessible name. */
export function CompactPlayButton({ server }: { server: ServerSummary }) {
  const control = usePlayControl(server);
  return (
    <>
      <Tooltip label={control.tooltip}>
        <button
          type="button"
          aria-label={control.label}
          aria-disabled={control.disabled}
          onClick={control.onClick}
          className={`flex size-9 shrink-0 items-center justify-center rounded-full transition-all ${
            control.ready
              ? 'bg-accent text-white shadow-lg shadow-accent/30 hover:bg-accent-strong'
              : 'border border-line-strong bg-white/[0.04] text-ink-muted hover:bg-white/[0.08] hover:text-ink'
          } ${control.disabled ? 'cursor-default opacity-60 hover:bg-inherit' : 'active:scale-95'}`}
        >
          <PlayIcon control={control} className="size-4" />
        </button>
      </Tooltip>
      {control.dialog}
    </>
  );
}

/** The detail page's button: text and icon, with a glow when the server is ready. */
export function LargePlayButton({ server }: { server: ServerSummary }) {
  const control = usePlayControl(server);
  return (
    <>
      <Tooltip label={control.tooltip} enabled={control.tooltip !== control.label}>
        <button
          type="button"
          aria-disabled={control.disabled}
          onClick={control.onClick}
          className={`flex h-12 min-w-[12rem] items-center justify-center gap-2.5 rounded-xl px-6 font-display text-[15px] font-semibold transition-all ${
            control.ready
              ? 'bg-accent text-white shadow-[0_8px_32px_-6px] shadow-accent/60 hover:bg-accent-strong'
              : 'border border-line-strong bg-white/[0.05] text-ink hover:bg-white/[0.09]'
          } ${control.disabled ? 'cursor-default opacity-60' : 'active:scale-[0.98]'}`}
        >
          <PlayIcon control={control} className="size-4.5" />
          <span className="tabular-nums">{control.label}</span>
        </button>
      </Tooltip>
      {control.dialog}
    </>
  );
}
