import { enterFrom } from '../../shell/motion/motion';
import { useTranslation } from 'react-i18next';
import { Link } from 'react-router-dom';
import { Tooltip } from '../../shell/elements/Tooltip';
import { crimsonArt } from '../art';
import { emblemBackgrounds, LoreEmblem } from './LoreEmblem';
import { loreEntries, type LoreEntry } from './loreEntries';

function tileBackground(entry: LoreEntry): string | undefined {
  return entry.emblem === 'clover' || entry.emblem === 'spade' ? emblemBackgrounds[entry.emblem] : undefined;
}

function TileFace({ entry }: { entry: LoreEntry }) {
  return (
    <>
      <LoreEmblem emblem={entry.emblem} className={entry.kind === 'kingdom' ? 'h-20 w-20' : 'h-16 w-16'} />
      {entry.title ? (
        <span className="absolute inset-x-0 bottom-0 bg-gradient-to-t from-black/80 to-transparent px-4 pt-6 pb-3 font-display text-sm font-bold tracking-wide text-white uppercase opacity-0 transition-opacity duration-200 group-hover:opacity-100 group-focus-visible:opacity-100">
          {entry.title}
        </span>
      ) : null}
    </>
  );
}

function LoreTile({ entry, position }: { entry: LoreEntry; position: number }) {
  const { t } = useTranslation();
  const height = entry.kind === 'kingdom' ? 'h-[143px]' : 'h-[167px]';
  const surface = entry.kind === 'squad' ? 'border border-white/10 bg-white/[0.05] backdrop-blur-sm' : 'shadow-lg shadow-black/40';
  const base = `group relative flex ${height} items-center justify-center overflow-hidden rounded-2xl ${surface}`;
  const style = { background: tileBackground(entry) };
  const written = entry.paragraphs !== undefined && entry.paragraphs.length > 0;
  const tile = written ? (
    <Link to={`/lore/${encodeURIComponent(entry.id)}`} aria-label={entry.title} className={`${base} transition-transform duration-200 hover:-translate-y-1`} style={style}>
      <TileFace entry={entry} />
    </Link>
  ) : (
    <Tooltip label={entry.title ? `${entry.title} — ${t('bc.lore.soon')}` : t('bc.lore.soon')}>
      <div
        role="img"
        aria-label={entry.title ? `${entry.title} — ${t('bc.lore.soon')}` : t('bc.lore.soon')}
        className={`${base} cursor-default`}
        style={style}
      >
        <TileFace entry={entry} />
      </div>
    </Tooltip>
  );
  return (
    <li className="enter" style={enterFrom({ y: 8, duration: 0.3, delay: position * 0.035 })}>
      {tile}
    </li>
  );
}

/** Squads four at a time: two rows of two per group. */
function squadGroups(squads: LoreEntry[]): LoreEntry[][] {
  const groups: LoreEntry[][] = [];
  for (let index = 0; index < squads.length; index += 4) groups.push(squads.slice(index, index + 4));
  return groups;
}

export function LorePage() {
  const { t } = useTranslation();
  const kingdoms = loreEntries.filter((entry) => entry.kind === 'kingdom');
  const squads = loreEntries.filter((entry) => entry.kind === 'squad');
  let position = 0;
  return (
    <div className="h-full overflow-y-auto bg-cover bg-center" style={{ backgroundImage: `url(${crimsonArt.loreBackdrop})` }}>
      <div className="mx-auto max-w-[980px] pt-[112px] pr-[75px] pb-16 pl-[150px]">
        <h1 className="mb-8 font-display text-4xl font-bold tracking-wide text-white uppercase">{t('bc.nav.lore')}</h1>
        <ul className="mb-5 grid grid-cols-2 gap-5">
          {kingdoms.map((entry) => (
            <LoreTile key={entry.id} entry={entry} position={position++} />
          ))}
        </ul>
        <div className="grid grid-cols-2 gap-5">
          {squadGroups(squads).map((group) => (
            <ul key={group.map((entry) => entry.id).join()} className="grid grid-cols-2 grid-rows-2 gap-5">
              {group.map((entry) => (
                <LoreTile key={entry.id} entry={entry} position={position++} />
              ))}
            </ul>
          ))}
        </div>
      </div>
    </div>
  );
}
