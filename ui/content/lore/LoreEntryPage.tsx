import { ChevronLeft } from 'lucide-react';
import { useTranslation } from 'react-i18next';
import { Link, Navigate, useParams } from 'react-router-dom';
import { crimsonArt } from '../art';
import { LoreEmblem } from './LoreEmblem';
import { readableEntry } from './loreEntries';

export function LoreEntryPage() {
  const { t } = useTranslation();
  const { id } = useParams();
  const entry = readableEntry(id);
  if (!entry) return <Navigate to="/lore" replace />;
  return (
    <div className="flex h-full flex-col bg-cover bg-center" style={{ backgroundImage: `url(${crimsonArt.loreBackdrop})` }}>
      <div className="mx-auto flex min-h-0 w-full max-w-[980px] flex-1 flex-col pt-[90px] pr-[75px] pb-12 pl-[150px]">
        <Link to="/lore" className="mb-6 flex w-fit items-center gap-1 text-sm font-medium text-white/60 transition-colors hover:text-white">
          <ChevronLeft aria-hidden className="size-4" />
          {t('bc.lore.back')}
        </Link>
        <h1 className="mb-6 flex items-center gap-4 font-display text-4xl font-bold tracking-wide text-white uppercase">
          <LoreEmblem emblem={entry.emblem} fallback className="size-14" />
          {entry.title}
        </h1>
        <div className="min-h-0 space-y-5 overflow-y-auto rounded-2xl border border-white/10 bg-black/45 p-8 text-[15px] leading-relaxed text-white/85 backdrop-blur-sm select-text">
          {entry.paragraphs?.map((paragraph) => (
            <p key={paragraph.slice(0, 32)}>{paragraph}</p>
          ))}
        </div>
      </div>
    </div>
  );
}
