import { execFileSync } from 'node:child_process';
import { copyFileSync, existsSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { basename, join } from 'node:path';
import { failures } from '../errors.ts';

/** The running launcher's version: the feed offers nothing newer until a test publishes a release. */
export const SHIPPED_VERSION = '0.6.2';
/** The feed's key of each system's artefact. */
export const LINUX_TARGET = 'linux-x86_64';
export const WINDOWS_TARGET = 'windows-x86_64';
/** Where the 'missing-platform' fault offers a release: a key no launcher reads. */
const UNREAD_TARGET = 'other-x86_64';

/**
 * What a published release does wrong on purpose: its artefact altered after
 * signing, no entry for this platform, or an artefact whose body never ends.
 */
export const releaseFaults = ['none', 'bad-signature', 'missing-platform', 'endless-body'] as const;
export type ReleaseFault = (typeof releaseFaults)[number];

export interface ReleaseDraft {
  version: string;
  /** A Debian package of the launcher; served under the name the version gives it. */
  debPath?: string;
  /** The launcher's Windows installer; served under the name the version gives it. */
  windowsInstallerPath?: string;
  notes?: string;
  fault?: ReleaseFault;
}

interface Artefact {
  target: string;
  fileName: string;
  bytes: Buffer;
  signature: string;
}

interface Published {
  version: string;
  notes: string;
  date: string;
  artefacts: Artefact[];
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
    const sources = [
      { target: LINUX_TARGET, path: draft.debPath, fileName: `kestrova-launcher_${draft.version}_amd64.deb` },
      { target: WINDOWS_TARGET, path: draft.windowsInstallerPath, fileName: `KestrovaLauncher-${draft.version}-setup.exe` },
    ].filter((source): source is { target: string; path: string; fileName: string } => source.path !== undefined);
    if (sources.length === 0) throw failures.notFound('Aucun artefact pour cette version');
    for (const source of sources) {
      if (!existsSync(source.path)) throw failures.notFound(`Artefact introuvable : ${source.path}`);
    }
    const fault = draft.fault ?? 'none';
    const work = mkdtempSync(join(tmpdir(), 'kestrova-release-'));
    try {
      const artefacts = sources.map((source) => {
        const artefact = join(work, source.fileName);
        copyFileSync(source.path, artefact);
        const comment = `timestamp:${Math.floor(Date.parse(this.now()) / 1000)} file:${source.fileName} version:${draft.version}`;
        execFileSync('minisign', ['-S', '-s', secretKey, '-m', artefact, '-t', comment], { stdio: 'ignore' });
        const bytes = readFileSync(artefact);
        if (fault === 'bad-signature') bytes[bytes.length - 1] ^= 0xff;
        return { target: source.target, fileName: source.fileName, bytes, signature: readFileSync(`${artefact}.minisig`, 'utf8') };
      });
      this.published = { version: draft.version, notes: draft.notes ?? '', date: this.now(), artefacts, fault };
      return this.published;
    } finally {
      rmSync(work, { recursive: true, force: true });
    }
  }

  /** The manifest as served, with artefact URLs under `origin`. */
  manifest(origin: string): object {
    const release = this.published;
    if (!release) return { version: SHIPPED_VERSION, notes: '', pub_date: this.now(), platforms: {} };
    const platforms: Record<string, { url: string; signature: string }> = {};
    for (const artefact of release.artefacts) {
      const target = release.fault === 'missing-platform' ? UNREAD_TARGET : artefact.target;
      platforms[target] = { url: `${origin}/launcher/files/${artefact.fileName}`, signature: artefact.signature };
    }
    return { version: release.version, notes: release.notes, pub_date: release.date, platforms };
  }

  /** The artefact named `fileName`, or null; `endless` when its body must never end. */
  artefact(fileName: string): { bytes: Buffer; endless: boolean } | null {
    const artefact = this.published?.artefacts.find((candidate) => candidate.fileName === basename(fileName));
    if (!artefact) return null;
    return { bytes: artefact.bytes, endless: this.published!.fault === 'endless-body' };
  }
}
