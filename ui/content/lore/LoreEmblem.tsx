import { crimsonArt } from '../art';
import type { LoreEntry } from './loreEntries';

/** The entry's emblem; `fallback` draws the default lore emblem when the entry has none. */
export function LoreEmblem({ emblem, className = '', fallback = false }: { emblem: LoreEntry['emblem']; className?: string; fallback?: boolean }) {
  const source =
    emblem === 'clover' || emblem === 'spade' ? crimsonArt.emblems[emblem] : emblem !== null ? emblem.image : fallback ? crimsonArt.emblems.lore : null;
  return source ? <img src={source} alt="" aria-hidden draggable={false} className={`object-contain ${className}`} /> : null;
}

export const emblemBackgrounds: Record<'clover' | 'spade', string> = {
  clover: 'linear-gradient(135deg, #ff3434, #991f1f)',
  spade: 'linear-gradient(135deg, #354a86, #0d1220)',
};
