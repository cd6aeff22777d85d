import { i18n } from '../i18n/translator';

const sizeUnits = ['o', 'Ko', 'Mo', 'Go', 'To'] as const;

/** A byte count in binary steps, French unit names, the interface language's digits. */
export function formatSize(bytes: number, language: string = i18n.language || 'fr'): string {
  let value = Math.max(0, bytes);
  let unit = 0;
  while (value >= 1024 && unit < sizeUnits.length - 1) {
    value /= 1024;
    unit += 1;
  }
  const fractionDigits = unit >= 3 ? 1 : 0;
  const number = new Intl.NumberFormat(language, { maximumFractionDigits: fractionDigits }).format(value);
  return `${number} ${sizeUnits[unit]}`;
}

/** Remaining time as "45 s", "3 min 07 s" or "1 h 05". */
export function formatDuration(seconds: number): string {
  const total = Math.max(0, Math.round(seconds));
  const pad = (n: number) => String(n).padStart(2, '0');
  if (total < 60) return `${total} s`;
  const minutes = Math.floor(total / 60);
  if (minutes < 60) return `${minutes} min ${pad(total % 60)} s`;
  return `${Math.floor(minutes / 60)} h ${pad(minutes % 60)}`;
}
