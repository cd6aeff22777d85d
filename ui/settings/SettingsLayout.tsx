// The building blocks of the settings page: section cards, labelled rows,
// segmented choices and the desktop-only stand-in.
import type { ReactNode } from 'react';
import { useTranslation } from 'react-i18next';

export function SettingsSection({ id, title, description, children }: { id: string; title: string; description?: string; children: ReactNode }) {
  return (
    <section id={id} aria-labelledby={`${id}-title`} className="scroll-mt-6 rounded-2xl border border-line bg-surface-raised/60 px-6 py-5">
      <h2 id={`${id}-title`} className="font-display text-base font-semibold text-ink">
        {title}
      </h2>
      {description ? <p className="mt-1 text-sm leading-relaxed text-ink-muted">{description}</p> : null}
      <div className="mt-4 divide-y divide-line">{children}</div>
    </section>
  );
}

export function SettingRow({ label, hint, children }: { label: string; hint?: ReactNode; children?: ReactNode }) {
  return (
    <div className="flex flex-wrap items-center gap-x-6 gap-y-3 py-3.5 first:pt-0 last:pb-0">
      <div className="min-w-[220px] flex-1">
        <p className="text-sm font-medium text-ink">{label}</p>
        {hint ? <div className="mt-0.5 text-xs leading-relaxed text-ink-muted">{hint}</div> : null}
      </div>
      {children !== undefined ? <div className="flex shrink-0 items-center gap-2">{children}</div> : null}
    </div>
  );
}

interface SegmentedProps<T extends string> {
  label: string;
  value: T;
  options: readonly { value: T; label: string }[];
  onChange(value: T): void;
}

export function Segmented<T extends string>({ label, value, options, onChange }: SegmentedProps<T>) {
  return (
    <div role="radiogroup" aria-label={label} className="flex rounded-xl border border-line bg-black/20 p-1">
      {options.map((option) => (
        <button
          key={option.value}
          type="button"
          role="radio"
          aria-checked={option.value === value}
          onClick={() => onChange(option.value)}
          className="h-8 rounded-lg px-3.5 text-[13px] font-medium whitespace-nowrap text-ink-muted transition-colors hover:text-ink aria-checked:bg-accent aria-checked:text-white"
        >
          {option.label}
        </button>
      ))}
    </div>
  );
}

export function DesktopOnly() {
  const { t } = useTranslation();
  return <p className="text-sm text-ink-faint italic">{t('settings.desktopOnly')}</p>;
}

export const buttonClass =
  'inline-flex h-9 items-center gap-2 rounded-lg border border-line-strong px-3.5 text-[13px] font-medium text-ink transition-colors hover:bg-white/[0.06] disabled:pointer-events-none disabled:opacity-45';
