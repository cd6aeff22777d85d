import { LoaderCircle, Play } from 'lucide-react';
import type { ServerSummary } from '../../servers/records';
import { usePlayControl } from '../../servers/usePlayControl';
import { Tooltip } from '../../shell/elements/Tooltip';

/** The skin's play pill: red and glowing when the server is ready, grey otherwise. */
export function ThemedPlayButton({ server }: { server: ServerSummary }) {
  const control = usePlayControl(server);
  const look = control.ready
    ? 'bg-accent text-white shadow-[0_0_36px_-4px] shadow-accent/80 hover:scale-[1.04] hover:shadow-[0_0_48px_-2px]'
    : 'bg-white/[0.12] text-white/85 hover:bg-white/[0.16]';
  return (
    <>
      <Tooltip label={control.tooltip}>
        <button
          type="button"
          aria-disabled={control.disabled}
          onClick={control.onClick}
          className={`flex h-14 items-center gap-3 rounded-full py-2 pr-8 pl-2 font-display text-base font-bold tracking-wide uppercase transition-all duration-200 ${look} ${
            control.disabled ? 'pointer-events-none cursor-default opacity-50' : ''
          }`}
        >
          <span className={`flex size-10 items-center justify-center rounded-lg ${control.ready ? 'bg-black/25' : 'bg-black/30'}`}>
            {control.busy ? <LoaderCircle aria-hidden className="size-5 animate-spin" /> : <Play aria-hidden className="size-5 fill-current" />}
          </span>
          <span className="tabular-nums">{control.label}</span>
        </button>
      </Tooltip>
      {control.dialog}
    </>
  );
}
