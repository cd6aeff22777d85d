import { CircleCheck, ShieldAlert } from 'lucide-react';
import { useMemo, useRef } from 'react';
import { useTranslation } from 'react-i18next';
import { formatShortDate } from '../i18n/formats';
import { anchorTarget, MarkdownView } from '../shell/markdown/MarkdownView';
import { scrollWithin } from '../shell/markdown/scrollWithin';
import './highlights.css';
import type { Rulebook } from './records';
import { ChangelogBox, useVersionLine } from './RulebookParts';
import { RulesSearch } from './RulesSearch';
import { useAcceptRulebook } from './rulesApi';
import { tableOfContents, withoutRepeatedTitle } from './tableOfContents';

function TableOfContents({ content }: { content: string }) {
  const { t } = useTranslation();
  const entries = tableOfContents(content);
  if (entries.length <= 1) return null;
  return (
    <nav aria-label={t('rules.toc')} className="sticky top-16 hidden max-h-[calc(100vh-14rem)] w-56 shrink-0 self-start overflow-y-auto xl:block">
      <h2 className="mb-2 text-[11px] font-semibold tracking-[0.08em] text-ink-faint uppercase">{t('rules.toc')}</h2>
      <ul className="space-y-0.5 border-l border-line">
        {entries.map((entry, index) => (
          <li key={`${entry.id}-${index}`}>
            <button
              type="button"
              onClick={() => {
                const target = anchorTarget(`#${entry.id}`);
                if (target) scrollWithin(target);
              }}
              className={`-ml-px block w-full border-l border-transparent py-1 pr-2 text-left leading-snug transition-colors hover:border-accent hover:text-ink ${
                entry.level === 1
                  ? 'pl-3 text-[13px] font-semibold text-ink'
                  : entry.level === 2
                    ? 'pl-3 text-[13px] text-ink-muted'
                    : 'pl-6 text-xs text-ink-faint'
              }`}
            >
              {entry.text}
            </button>
          </li>
        ))}
      </ul>
    </nav>
  );
}

function AcceptanceBar({ rulebook }: { rulebook: Rulebook }) {
  const { t } = useTranslation();
  const accept = useAcceptRulebook();
  return (
    <div className="sticky bottom-0 z-10 -mx-1 mt-8 bg-canvas/85 px-1 pt-3 pb-4 backdrop-blur-md">
      <div className="flex min-h-14 items-center gap-4 rounded-2xl border border-line bg-surface-raised px-5 py-3 shadow-xl shadow-black/30">
        {rulebook.accepted ? (
          <p className="flex items-center gap-2 text-sm font-medium text-success">
            <CircleCheck aria-hidden className="size-4.5" />
            {t('rules.acceptedOn', { date: rulebook.acceptedAt ? formatShortDate(rulebook.acceptedAt) : '' })}
          </p>
        ) : (
          <>
            <p className="flex min-w-0 flex-1 items-center gap-2.5 text-sm text-ink-muted">
              <ShieldAlert aria-hidden className="size-4.5 shrink-0 text-warning" />
              {t('rules.mustAccept')}
            </p>
            <button
              type="button"
              disabled={accept.isPending}
              onClick={() => accept.mutate(rulebook)}
              className="h-9 shrink-0 rounded-lg bg-accent px-4 text-sm font-semibold text-white shadow-lg shadow-accent/25 transition-colors hover:bg-accent-strong disabled:opacity-50"
            >
              {t('rules.accept')}
            </button>
          </>
        )}
      </div>
    </div>
  );
}

/** One rulebook: version, changelog, searchable content, contents and acceptance. */
export function RulebookReader({ rulebook }: { rulebook: Rulebook }) {
  const contentRef = useRef<HTMLDivElement>(null);
  const versionLine = useVersionLine();
  const version = rulebook.currentVersion;
  // The page shows the title above the document: its own copy of it would read twice.
  const content = useMemo(() => withoutRepeatedTitle(rulebook.content, rulebook.title), [rulebook.content, rulebook.title]);
  return (
    <div className="flex gap-10">
      <article className="min-w-0 flex-1">
        <header className="mb-5 space-y-3">
          <h2 className="font-display text-2xl font-semibold tracking-tight text-ink">{rulebook.title}</h2>
          {version ? <p className="text-sm text-ink-muted">{versionLine(version)}</p> : null}
          {version?.changelog ? <ChangelogBox changelog={version.changelog} /> : null}
        </header>
        <RulesSearch contentRef={contentRef} content={content} />
        <div ref={contentRef} className="pt-2">
          <MarkdownView text={content} />
        </div>
        {version ? <AcceptanceBar rulebook={rulebook} /> : null}
      </article>
      <TableOfContents content={content} />
    </div>
  );
}
