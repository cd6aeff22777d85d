import { useTranslation } from 'react-i18next';
import { DialogFrame } from '../shell/elements/Dialog';
import { QueryErrorState } from '../shell/elements/QueryErrorState';
import { Skeleton } from '../shell/elements/Skeleton';
import { MarkdownView } from '../shell/markdown/MarkdownView';
import { ChangelogBox, useVersionLine } from './RulebookParts';
import { useAcceptRulebook, useRulebook } from './rulesApi';

interface RulesAcceptanceDialogProps {
  /** The rulebook to accept; null keeps the dialog closed. */
  rulebookId: string | null;
  onClose(): void;
}

export function RulesAcceptanceDialog({ rulebookId, onClose }: RulesAcceptanceDialogProps) {
  const { t } = useTranslation();
  const rulebook = useRulebook(rulebookId);
  const accept = useAcceptRulebook(onClose);
  const versionLine = useVersionLine();
  const loaded = rulebook.data;
  const version = loaded?.currentVersion;
  return (
    <DialogFrame
      open={rulebookId !== null}
      onOpenChange={(open) => (open ? undefined : onClose())}
      size="lg"
      title={loaded?.title ?? t('rules.dialogTitle')}
      description={version ? `${versionLine(version)} — ${t('rules.dialogHint')}` : undefined}
      footer={
        <>
          <button
            type="button"
            onClick={onClose}
            className="h-9 rounded-lg border border-line-strong px-4 text-sm font-medium text-ink-muted transition-colors hover:bg-white/[0.05] hover:text-ink"
          >
            {t('assets.cancel')}
          </button>
          <button
            type="button"
            disabled={!loaded || accept.isPending}
            onClick={() => loaded && accept.mutate(loaded)}
            className="h-9 rounded-lg bg-accent px-4 text-sm font-semibold text-white shadow-lg shadow-accent/25 transition-colors hover:bg-accent-strong disabled:opacity-50"
          >
            {t('rules.accept')}
          </button>
        </>
      }
    >
      {loaded ? (
        <div className="space-y-4 pt-2">
          {version?.changelog ? <ChangelogBox changelog={version.changelog} /> : null}
          <MarkdownView text={loaded.content} />
        </div>
      ) : rulebook.isError ? (
        <QueryErrorState query={rulebook} className="my-2" />
      ) : (
        <div className="space-y-3 py-2">
          <Skeleton className="h-5 w-2/5" />
          <Skeleton className="h-4 w-full" />
          <Skeleton className="h-4 w-11/12" />
          <Skeleton className="h-4 w-4/5" />
          <Skeleton className="h-4 w-full" />
        </div>
      )}
    </DialogFrame>
  );
}
