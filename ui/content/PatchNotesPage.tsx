import { enterFrom, settleEase } from '../shell/motion/motion';
import { ScrollText } from 'lucide-react';
import { useTranslation } from 'react-i18next';
import { useSearchParams } from 'react-router-dom';
import { useServerList } from '../servers/serverList';
import { EmptyState } from '../shell/elements/EmptyState';
import { QueryErrorState } from '../shell/elements/QueryErrorState';
import { PageHeader } from '../shell/layout/PageHeader';
import { PatchNoteCard, PatchNoteCardSkeleton } from './PatchNoteCard';
import { patchNoteQuery, usePatchNotes } from './patchNoteApi';
import { filterFromSearch, isPressed, noteFilters, searchOfFilter } from './patchNoteFilters';

const grid = 'grid grid-cols-[repeat(auto-fill,minmax(260px,1fr))] gap-5';

function FilterBar({ current, onChoose }: { current: ReturnType<typeof filterFromSearch>; onChoose: (search: Record<string, string>) => void }) {
  const { t } = useTranslation();
  const servers = useServerList();
  const filters = noteFilters(servers.data ?? [], t);
  return (
    <div role="toolbar" aria-label={t('patchNotes.title')} className="mb-6 flex flex-wrap gap-2">
      {filters.map((filter) => {
        const pressed = isPressed(filter, current);
        return (
          <button
            key={filter.key}
            type="button"
            aria-pressed={pressed}
            onClick={() => onChoose(searchOfFilter(filter))}
            className={`h-8 rounded-full border px-3.5 text-[13px] font-medium transition-colors ${
              pressed ? 'border-accent bg-accent/15 text-ink' : 'border-line-strong text-ink-muted hover:bg-white/[0.05] hover:text-ink'
            }`}
          >
            {filter.label}
          </button>
        );
      })}
    </div>
  );
}

export function PatchNotesPage() {
  const { t } = useTranslation();
  const [search, setSearch] = useSearchParams();
  const current = filterFromSearch(search);
  const notes = usePatchNotes(patchNoteQuery(48, current.scope, current.unread));
  return (
    <>
      <PageHeader title={t('patchNotes.title')} />
      <div className="min-h-0 flex-1 overflow-y-auto px-8 pt-6 pb-10">
        <FilterBar current={current} onChoose={(next) => setSearch(next, { replace: true })} />
        {notes.isPending ? (
          <div className={grid}>
            {[0, 1, 2, 3, 4, 5].map((index) => (
              <PatchNoteCardSkeleton key={index} />
            ))}
          </div>
        ) : notes.isError && !notes.data ? (
          <QueryErrorState query={notes} />
        ) : notes.data?.items.length === 0 ? (
          <EmptyState icon={ScrollText} title={t('patchNotes.empty')} />
        ) : notes.data ? (
          <div className={grid}>
            {notes.data.items.map((note, index) => (
              <div
                key={note.id}
                className="enter"
                style={enterFrom({ y: 10, duration: 0.3, delay: Math.min(index, 8) * 0.04, ease: settleEase })}
              >
                <PatchNoteCard note={note} />
              </div>
            ))}
          </div>
        ) : null}
      </div>
    </>
  );
}
