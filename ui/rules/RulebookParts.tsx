import { Sparkles } from 'lucide-react';
import { useTranslation } from 'react-i18next';
import { formatShortDate } from '../i18n/formats';
import type { RulebookVersion } from './records';

/** "Version 4 · publiée le 12/12" */
export function useVersionLine(): (version: RulebookVersion) => string {
  const { t } = useTranslation();
  return (version) => `${t('rules.version', { version: version.version })} · ${t('rules.publishedOn', { date: formatShortDate(version.publishedAt) })}`;
}

export function ChangelogBox({ changelog }: { changelog: string }) {
  const { t } = useTranslation();
  return (
    <section className="rounded-xl border border-accent/25 bg-accent/[0.07] px-4 py-3">
      <h3 className="flex items-center gap-2 text-[13px] font-semibold text-ink">
        <Sparkles aria-hidden className="size-4 text-accent" />
        {t('rules.changelog')}
      </h3>
      <p className="mt-1.5 text-sm leading-relaxed whitespace-pre-line text-ink-muted">{changelog}</p>
    </section>
  );
}
