// Deterministic colours from a name, so a server or user without an image
// always gets the same artwork on every screen and every start.

import noiseTile from './noise-tile.png';

const palette = [200, 215, 228, 240, 252, 265, 280, 190] as const;

/** FNV-1a over the UTF-16 code units, as an unsigned 32-bit value. */
export function nameHash(text: string): number {
  let hash = 2166136261;
  for (let index = 0; index < text.length; index += 1) {
    hash ^= text.charCodeAt(index);
    hash = Math.imul(hash, 16777619) >>> 0;
  }
  return hash >>> 0;
}

/** The hash read as signed 32 bits, shifted arithmetically, remainder with the dividend's sign. */
function signedShiftRemainder(hash: number, shift: number, divisor: number): number {
  return ((hash | 0) >> shift) % divisor;
}

export function hue(text: string, k: number): number {
  const hash = nameHash(text);
  return (palette[(hash + k) % 8] ?? palette[0]) + signedShiftRemainder(hash, 8, 12);
}

export function avatarGradient(name: string): string {
  return `linear-gradient(135deg, hsl(${hue(name, 0)} 70% 45%), hsl(${hue(name, 3)} 65% 30%))`;
}

// Fractal noise (base frequency 0.9, three octaves, a 160 px stitched tile),
// rendered once into a picture at the 7 % strength it is shown with: as a
// filter it was drawn again in software wherever art was painted, about
// 100 ms over the sign-in screen's backdrop.
const noiseTexture = `url("${noiseTile}")`;

export interface SeededArtLayers {
  /** The three gradients, top layer first. */
  background: string;
  noise: string;
}

export function seededArtLayers(seed: string): SeededArtLayers {
  const hash = nameHash(seed);
  const a = hue(seed, 0);
  const o = hue(seed, 2);
  const s = hue(seed, 5);
  const x = 20 + (hash % 60);
  const y = 20 + signedShiftRemainder(hash, 4, 50);
  return {
    // Each glow fades out at the edge of its own ellipse (70 % of a 60 × 70 and of
    // a 50 × 60 one): two colour stops are a much cheaper shader to paint in
    // software than three, for the same pixels.
    background: [
      `radial-gradient(42% 49% at ${x}% ${y}%, hsl(${a} 85% 60% / 0.55), transparent)`,
      `radial-gradient(35% 42% at ${100 - x}% ${100 - y}%, hsl(${s} 80% 55% / 0.4), transparent)`,
      `linear-gradient(160deg, hsl(${o} 55% 22%), hsl(${a} 60% 12%))`,
    ].join(', '),
    noise: noiseTexture,
  };
}

/** Initials: first letters of the first two non-empty parts split on spaces, underscores and hyphens. */
export function initials(name: string): string {
  return name
    .split(/[\s_-]+/)
    .filter((part) => part !== '')
    .slice(0, 2)
    .map((part) => part.charAt(0).toUpperCase())
    .join('');
}
