import * as Popover from '@radix-ui/react-popover';
import { CircleCheck, ListTree, ShieldAlert } from 'lucide-react';
import { useMemo, useRef, useState } from 'react';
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

type ContentsEntries = ReturnType<typeof tableOfContents>;

function ContentsList({ entries, onChosen }: { entries: ContentsEntries; onChosen?: () => void }) {
  return (
    <ul className="space-y-0.5 border-l border-line">
      {entries.map((entry, index) => (
        <li key={`${entry.id}-${index}`}>
          <button
            type="button"
            onClick={() => {
              onChosen?.();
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
  );
}

/** The contents as a column beside the text, on windows wide enough for it. */
function ContentsColumn({ entries }: { entries: ContentsEntries }) {
  const { t } = useTranslation();
  return (
    <nav aria-label={t('rules.toc')} className="sticky top-16 hidden max-h-[calc(100vh-14rem)] w-56 shrink-0 self-start overflow-y-auto xl:block">
      <h2 className="mb-2 text-[11px] font-semibold tracking-[0.08em] text-ink-faint uppercase">{t('rules.toc')}</h2>
      <ContentsList entries={entries} />
    </nav>
  );
}

/** The same contents behind a button of the search bar, where the column does not fit. */
function ContentsMenu({ entries }: { entries: ContentsEntries }) {
  const { t } = useTranslation();
  const [open, setOpen] = useState(false);
  const trigger = useRef<HTMLButtonElement>(null);
  return (
    <Popover.Root open={open} onOpenChange={setOpen}>
      <Popover.Trigger asChild>
        <button
          ref={trigger}
          type="button"
          className="flex h-10 shrink-0 items-center gap-2 rounded-xl border border-line bg-surface-raised px-3 text-sm font-medium text-ink-muted transition-colors hover:text-ink xl:hidden"
        >
          <ListTree aria-hidden className="size-4" />
          {t('rules.toc')}
        </button>
      </Popover.Trigger>
      <Popover.Portal>
        <Popover.Content
          align="end"
          sideOffset={8}
          collisionPadding={16}
          // Focus goes back to the button without the jump that would cut the smooth scroll to the chosen heading short.
          onCloseAutoFocus={(event) => {
            event.preventDefault();
            trigger.current?.focus({ preventScroll: true });
          }}
          className="menu-content z-[80] max-h-[min(28rem,var(--radix-popover-content-available-height))] w-72 overflow-y-auto rounded-xl border border-line bg-surface-overlay p-3 shadow-2xl shadow-black/50"
        >
          <nav aria-label={t('rules.toc')}>
            <ContentsList entries={entries} onChosen={() => setOpen(false)} />
          </nav>
        </Popover.Content>
      </Popover.Portal>
    </Popover.Root>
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
  const entries = useMemo(() => tableOfContents(content), [content]);
  const hasContents = entries.length > 1;
  return (
    <div className="flex gap-10">
      <article className="min-w-0 flex-1">
        <header className="mb-5 space-y-3">
          <h2 className="font-display text-2xl font-semibold tracking-tight text-ink">{rulebook.title}</h2>
          {version ? <p className="text-sm text-ink-muted">{versionLine(version)}</p> : null}
          {version?.changelog ? <ChangelogBox changelog={version.changelog} /> : null}
        </header>
        <RulesSearch contentRef={contentRef} content={content} trailing={hasContents ? <ContentsMenu entries={entries} /> : null} />
        <div ref={contentRef} className="pt-2">
          <MarkdownView text={content} />
        </div>
        {version ? <AcceptanceBar rulebook={rulebook} /> : null}
      </article>
      {hasContents ? <ContentsColumn entries={entries} /> : null}
    </div>
  );
}
