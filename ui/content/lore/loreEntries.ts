import { crimsonArt } from '../art';

export interface LoreEntry {
  /** Used in /lore/{id}. */
  id: string;
  /** May be empty for entries not written yet. */
  title: string;
  kind: 'kingdom' | 'squad';
  /** A built-in emblem, an image path, or none. */
  emblem: 'clover' | 'spade' | { image: string } | null;
  /** Absent while the entry is not written. */
  paragraphs?: readonly string[];
}

const unwritten = (index: number): LoreEntry => ({ id: `escouade-${index}`, title: '', kind: 'squad', emblem: null });

/** The skin's lore, shipped with it: two kingdoms, then the squads. */
export const loreEntries: readonly LoreEntry[] = [
  {
    id: 'clover',
    title: 'Royaume du Trèfle',
    kind: 'kingdom',
    emblem: 'clover',
    paragraphs: [
      "Né des plaines fertiles de l'Ouest, le Royaume du Trèfle s'est bâti sur une promesse : que nul ne manque de pain tant qu'une graine pourra germer. Ses premiers rois étaient des fermiers élus par les villages, et la couronne se transmet encore aujourd'hui par l'assemblée des anciens.",
      "Rezari, sa capitale, domine la vallée depuis une colline de pierre rouge. On dit que les remparts ont pris leur couleur au soir de la Grande Moisson, quand les défenseurs repoussèrent l'armée du Pique sous un ciel en feu. Depuis, chaque année, les lanternes rouges rappellent ce sacrifice.",
      "Le Trèfle accueille les voyageurs, mais se méfie des serments trop faciles. Qui veut y vivre doit se présenter aux douaniers de la porte Est, raconter son histoire et promettre de servir la ville. Ceux qui trahissent cette promesse n'y reviennent jamais.",
    ],
  },
  { id: 'spade', title: 'Royaume du Pique', kind: 'kingdom', emblem: 'spade' },
  { id: 'lames-rouges', title: 'Les Lames Rouges', kind: 'squad', emblem: { image: crimsonArt.emblems.squad } },
  ...[2, 3, 4, 5, 6, 7, 8].map(unwritten),
];

/** The entry a page may open: one that exists and is written. */
export function readableEntry(id: string | undefined): LoreEntry | undefined {
  const entry = loreEntries.find((candidate) => candidate.id === id);
  return entry?.paragraphs && entry.paragraphs.length > 0 ? entry : undefined;
}
