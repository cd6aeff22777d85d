import type { AssetPack, Manifest } from '@kestrova/contracts';
import { createHash } from 'node:crypto';
import type { PackFileLayout, PackLayout } from '../model.ts';
import { sha256Hex } from '../crypto.ts';

export interface PackFile {
  path: string;
  size: number;
  sha256: string;
  content: Buffer;
}

export interface Pack {
  serverId: string;
  name: string;
  /** Manifest version: lower-case hex derived from the file list, so it changes whenever a file does. */
  version: string;
  updatedAt: string;
  files: PackFile[];
  byPath: Map<string, PackFile>;
  totalBytes: number;
  /** Per-path content revision; publishing bumps some of them. */
  revisions: Map<string, number>;
}

const TEXT_EXTENSIONS = ['.lua', '.txt', '.json', '.toml'];

/** Deterministic noise: xorshift128 seeded from the SHA-256 of `seed` (fast enough for megabytes at start). */
function pseudoRandomBytes(seed: string, size: number): Buffer {
  const digest = createHash('sha256').update(seed).digest();
  let [x, y, z, w] = [0, 4, 8, 12].map((offset) => digest.readUInt32LE(offset));
  if ((x | y | z | w) === 0) x = 1;
  const words = new Uint32Array(Math.ceil(size / 4));
  for (let index = 0; index < words.length; index += 1) {
    const t = x ^ (x << 11);
    x = y;
    y = z;
    z = w;
    w = (w ^ (w >>> 19) ^ (t ^ (t >>> 8))) >>> 0;
    words[index] = w;
  }
  return Buffer.from(words.buffer, 0, size);
}

function textContent(seed: string, size: number): Buffer {
  const lines: string[] = [];
  let length = 0;
  for (let line = 1; length < size; line += 1) {
    const text = `-- ${seed} — ligne ${line}\n`;
    lines.push(text);
    length += Buffer.byteLength(text);
  }
  return Buffer.from(lines.join('')).subarray(0, size);
}

function assetsToml(serverId: string, pack: string): Buffer {
  return Buffer.from(`# Généré par le service communautaire Kestrova\n[meta]\nname = "${pack}"\nserver = "${serverId}"\n\n[game]\nassets_version = 1\n`);
}

function fileContent(serverId: string, pack: string, layout: PackFileLayout, revision: number): Buffer {
  if (layout.path === 'Assets.toml') return assetsToml(serverId, pack);
  const seed = `${serverId}/${pack}/${layout.path}#${revision}`;
  return TEXT_EXTENSIONS.some((ext) => layout.path.endsWith(ext)) ? textContent(seed, layout.size) : pseudoRandomBytes(seed, layout.size);
}

function versionOf(name: string, files: PackFile[]): string {
  const hash = createHash('sha256').update(name);
  for (const file of files) hash.update(`\n${file.path}\0${file.size}\0${file.sha256}`);
  return hash.digest('hex').slice(0, 16);
}

/** Builds a pack's files deterministically from its layout and the revision of each file. */
export function buildPack(serverId: string, layout: PackLayout, updatedAt: string, revisions = new Map<string, number>()): Pack {
  const files = layout.files.map((fileLayout): PackFile => {
    const content = fileContent(serverId, layout.name, fileLayout, revisions.get(fileLayout.path) ?? 0);
    return { path: fileLayout.path, size: content.length, sha256: sha256Hex(content), content };
  });
  return {
    serverId,
    name: layout.name,
    version: versionOf(layout.name, files),
    updatedAt,
    files,
    byPath: new Map(files.map((file) => [file.path, file])),
    totalBytes: files.reduce((sum, file) => sum + file.size, 0),
    revisions,
  };
}

export interface PublishChange {
  /** How many existing files (in manifest order, Assets.toml aside) get new content. */
  changeFiles: number;
  /** How many new files are appended. */
  addFiles: number;
}

/** A new version of the pack: some files rewritten, some added. */
export function publishPack(pack: Pack, change: PublishChange, updatedAt: string): Pack {
  const revisions = new Map(pack.revisions);
  const generation = Math.max(0, ...revisions.values()) + 1;
  const layouts: PackFileLayout[] = pack.files.map((file) => ({ path: file.path, size: file.size }));
  layouts
    .filter((layout) => layout.path !== 'Assets.toml')
    .slice(0, change.changeFiles)
    .forEach((layout) => revisions.set(layout.path, (revisions.get(layout.path) ?? 0) + 1));
  for (let index = 1; index <= change.addFiles; index += 1) {
    layouts.push({ path: `Ajouts/version ${generation}/fichier_${index}.bin`, size: 8 * 1024 });
  }
  return buildPack(pack.serverId, { name: pack.name, files: layouts }, updatedAt, revisions);
}

export function manifestOf(pack: Pack): Manifest {
  return { pack: pack.name, version: pack.version, files: pack.files.map((file) => [file.path, file.size, file.sha256]) };
}

export function packSummary(pack: Pack): AssetPack {
  return {
    name: pack.name,
    version: pack.version,
    fileCount: pack.files.length,
    totalBytes: pack.totalBytes,
    updatedAt: pack.updatedAt,
  };
}
