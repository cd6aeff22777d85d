// The themed skin's pictures, drawn for this launcher and shipped as files
// beside the script (the WEBPs are rendered from ./source by scripts/render-art.mjs).
import brushChip from './brush-chip.svg';
import brushHero from './brush-hero.svg';
import brushUnderline from './brush-underline.svg';
import cover from './crimson-cover.webp';
import hero from './crimson-hero.webp';
import pack from './crimson-pack.webp';
import dividerOrnament from './divider-ornament.svg';
import clover from './emblem-clover.svg';
import lore from './emblem-lore.svg';
import spade from './emblem-spade.svg';
import squad from './emblem-squad.svg';
import footerCrest from './footer-crest.svg';
import glowCool from './glow-cool.svg';
import glowCrimson from './glow-crimson.svg';
import glowNeutral from './glow-neutral.svg';
import embers from './hero-embers.svg';
import loreBackdrop from './lore-backdrop.webp';
import requirementsBackdrop from './requirements-backdrop.webp';
import rezariLogo from './rezari-logo.svg';
import scrollChevron from './scroll-chevron.svg';

export const crimsonArt = {
  hero,
  embers,
  brushHero,
  brushUnderline,
  brushChip,
  rezariLogo,
  /** Stands in for a note's missing cover. */
  cover,
  /** Stands in for a pack's missing image. */
  pack,
  scrollChevron,
  dividerOrnament,
  requirementsBackdrop,
  footerCrest,
  loreBackdrop,
  glow: { neutral: glowNeutral, cool: glowCool, accent: glowCrimson },
  emblems: { clover, spade, lore, squad },
} as const;
