import { useMemo } from 'react';
import { seededArtLayers } from './seed';

interface SeededArtProps {
  seed: string;
  label?: string;
  className?: string;
  /** Text size class for the label (covers and logos differ a lot in size). */
  labelClassName?: string;
}

export function SeededArt({ seed, label, className = '', labelClassName = 'text-lg' }: SeededArtProps) {
  const layers = useMemo(() => seededArtLayers(seed), [seed]);
  return (
    <div className={`relative overflow-hidden ${className}`} style={{ background: layers.background }}>
      <div aria-hidden className="absolute inset-0" style={{ backgroundImage: layers.noise }} />
      {label ? (
        <span
          className={`absolute inset-0 flex items-center justify-center font-display font-semibold tracking-wide text-white/90 uppercase ${labelClassName}`}
        >
          {label}
        </span>
      ) : null}
    </div>
  );
}
