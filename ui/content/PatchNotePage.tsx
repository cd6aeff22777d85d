import { ChevronLeft, FileQuestion } from 'lucide-react';
import { useTranslation } from 'react-i18next';
import { Link, useParams } from 'react-router-dom';
import { isNotFound } from '../api/apiError';
import { formatShortDate } from '../i18n/formats';
import { EmptyState } from '../shell/elements/EmptyState';
import { QueryErrorState } from '../shell/elements/QueryErrorState';
import { Skeleton } from '../shell/elements/Skeleton';
import { PageHeader } from '../shell/layout/PageHeader';
import { MarkdownView } from '../shell/markdown/MarkdownView';
import { useMarkNoteRead, usePatchNote, type PatchNote } from './patchNoteApi';
import { NotePicture, TagBadges, useNoteOrigin } from './PatchNoteParts';

function NoteArticle({ note }: { note: PatchNote }) {
  const origin = useNoteOrigin();
  const line = [origin(note), formatShortDate(note.publishedAt)].join(' · ') + (note.version ? ` · v${note.version}` : '');
  return (
    <article className="mx-auto max-w-[880px] space-y-5">
      <div className="overflow-hidden rounded-2xl border border-line">
        <NotePicture note={note} className="aspect-[21/9] w-full" labelClassName="text-4xl" />
      </div>
      <div className="space-y-3">
        <p className="text-[13px] text-ink-faint">{line}</p>
        <h2 className="font-display text-3xl leading-tight font-bold tracking-tight text-ink">{note.title}</h2>
        {note.tags.length > 0 ? (
          <div className="flex flex-wrap gap-1.5">
            <TagBadges note={note} />
          </div>
        ) : null}
        {note.summary ? <p className="text-lg leading-relaxed text-ink-muted">{note.summary}</p> : null}
      </div>
      <MarkdownView text={note.content} className="border-t border-line pt-6" />
    </article>
  );
}

function NoteBody({ slug }: { slug: string }) {
  const { t } = useTranslation();
  const note = usePatchNote(slug);
  useMarkNoteRead(note.data);
  if (note.isPending) return <Skeleton className="mx-auto aspect-[21/9] w-full max-w-[880px]" />;
  if (note.isError) {
    return isNotFound(note.error) ? <EmptyState icon={FileQuestion} title={t('patchNotes.notFound')} /> : <QueryErrorState query={note} icon={FileQuestion} />;
  }
  return <NoteArticle note={note.data} />;
}

export function PatchNotePage() {
  const { t } = useTranslation();
  const { slug = '' } = useParams();
  return (
    <>
      <PageHeader>
        <Link to="/patch-notes" className="flex items-center gap-1 text-[13px] font-medium text-ink-muted transition-colors hover:text-ink">
          <ChevronLeft aria-hidden className="size-4" />
          {t('patchNotes.back')}
        </Link>
      </PageHeader>
      <div className="min-h-0 flex-1 overflow-y-auto px-8 pt-6 pb-12">
        {/* A new note starts its own read tracking. */}
        <NoteBody key={slug} slug={slug} />
      </div>
    </>
  );
}
