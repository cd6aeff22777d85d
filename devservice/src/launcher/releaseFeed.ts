import { execFileSync } from 'node:child_process';
import { copyFileSync, existsSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { basename, join } from 'node:path';
import { failures } from '../errors.ts';

/** The running launcher's version: the feed offers nothing newer until a test publishes a release. */
export const SHIPPED_VERSION = '0.6.2';
export const PLATFORM_TARGET = 'linux-x86_64';

/**
 * What a published release does wrong on purpose: its artefact altered after
 * signing, no entry for this platform, or an artefact whose body never ends.
 */
export const releaseFaults = ['none', 'bad-signature', 'missing-platform', 'endless-body'] as const;
export type ReleaseFault = (typeof releaseFaults)[number];

export interface ReleaseDraft {
  version: string;
  /** A Debian package of the launcher; served under the name the version gives it. */
  debPath: string;
  notes?: string;
  fault?: ReleaseFault;
}

interface Published {
  version: string;
  notes: string;
  date: string;
  fileName: string;
  bytes: Buffer;
  signature: string;
  fault: ReleaseFault;
}

/**
 * The launcher's release feed: `latest.json` and the artefacts, signed with the
 * development key pair that the development build made in its build folder.
 */
export class ReleaseFeed {
  private published: Published | null = null;

  constructor(
    private readonly signingDir: string,
    private readonly now: () => string,
  ) {}

  reset(): void {
    this.published = null;
  }

  publish(draft: ReleaseDraft): Published {
    const secretKey = join(this.signingDir, 'update.key');
    if (!existsSync(secretKey)) {
      throw failures.notFound(`Clé de signature de développement absente : ${secretKey}`);
    }
    if (!existsSync(draft.debPath)) throw failures.notFound(`Paquet introuvable : ${draft.debPath}`);
    const fileName = `kestrova-launcher_${draft.version}_amd64.deb`;
    const work = mkdtempSync(join(tmpdir(), 'kestrova-release-'));
    try {
      const artefact = join(work, fileName);
      copyFileSync(draft.debPath, artefact);
      const comment = `timestamp:${Math.floor(Date.parse(this.now()) / 1000)} file:${fileName} version:${draft.version}`;
      execFileSync('minisign', ['-S', '-s', secretKey, '-m', artefact, '-t', comment], { stdio: 'ignore' });
      const bytes = readFileSync(artefact);
      const fault = draft.fault ?? 'none';
      if (fault === 'bad-signature') bytes[bytes.length - 1] ^= 0xff;
      this.published = {
        version: draft.version,
        notes: draft.notes ?? '',
        date: this.now(),
        fileName,
        bytes,
        signature: readFileSync(`${artefact}.minisig`, 'utf8'),
        fault,
      };
      return this.published;
    } finally {
      rmSync(work, { recursive: true, force: true });
    }
  }

  /** The manifest as served, with artefact URLs under `origin`. */
  manifest(origin: string): object {
    const release = this.published;
    if (!release) return { version: SHIPPED_VERSION, notes: '', pub_date: this.now(), platforms: {} };
    const platforms =
      release.fault === 'missing-platform'
        ? { 'windows-x86_64': { url: `${origin}/launcher/files/${release.fileName}`, signature: release.signature } }
        : { [PLATFORM_TARGET]: { url: `${origin}/launcher/files/${release.fileName}`, signature: release.signature } };
    return { version: release.version, notes: release.notes, pub_date: release.date, platforms };
  }

  /** The artefact named `fileName`, or null; `endless` when its body must never end. */
  artefact(fileName: string): { bytes: Buffer; endless: boolean } | null {
    const release = this.published;
    if (!release || basename(fileName) !== release.fileName) return null;
    return { bytes: release.bytes, endless: release.fault === 'endless-body' };
  }
}
