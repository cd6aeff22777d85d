import type { RateLimit } from './auth/rateLimiter.ts';
import { randomToken } from './crypto.ts';
import { resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { defaultStateFile } from './persistence/stateFile.ts';

/** Settings of one service instance. Everything has a default suited to `npm start`. */
export interface ServiceOptions {
  /** 0 picks a free port. */
  port: number;
  /** Loopback by default; another address only when asked. */
  host: string;
  /** Enables the `/__test/` control surface. */
  testControl: boolean;
  /** Bearer token the control surface asks for; a random one is made for each start unless given. */
  controlToken?: string;
  /** Where `redirect=web` sign-ins return when the login page's referrer names no allowed web origin. */
  webOrigin: string;
  /** Origins whose pages may call the API from a browser or the launcher's web view. */
  allowedOrigins: string[];
  /** Anchor of every seeded date (ISO 8601); by default the current hour, so relative dates look natural. */
  seedTime?: string;
  /** Scales the size of generated pack files (1 = a few MB in all). */
  packSizeFactor: number;
  accessTokenTtlSeconds: number;
  refreshTokenTtlSeconds: number;
  authCodeTtlSeconds: number;
  loginRequestTtlSeconds: number;
  downloadTokenTtlSeconds: number;
  /** Per client address, on the sign-in routes and on the token routes (each counted apart). */
  rateLimit: RateLimit;
  /** Public origin written into URLs the service hands out; by default http://localhost:<port>. */
  publicUrl?: string;
  logger: boolean;
  /** SQLite file keeping data and sessions across restarts; none keeps everything in memory only. */
  stateFile?: string;
  /** Starts from the seed, replacing what the state file held. */
  freshState: boolean;
  /** Folder of the development update key pair, made when the development build is configured. */
  updateSigningDir: string;
}

export const APP_ORIGIN = 'app://localhost';
/** The launcher's interface origin on Windows (WebView2 serves it under a name that never resolves). */
export const WINDOWS_APP_ORIGIN = 'https://kestrova.invalid';
export const WEB_DEV_ORIGIN = 'http://localhost:1420';
export const WEB_PREVIEW_ORIGIN = 'http://localhost:4173';

export function defaultOptions(): ServiceOptions {
  return {
    port: 3000,
    host: 'localhost',
    testControl: false,
    webOrigin: WEB_DEV_ORIGIN,
    allowedOrigins: [APP_ORIGIN, WINDOWS_APP_ORIGIN, WEB_DEV_ORIGIN, WEB_PREVIEW_ORIGIN],
    packSizeFactor: 1,
    accessTokenTtlSeconds: 900,
    refreshTokenTtlSeconds: 30 * 24 * 3600,
    authCodeTtlSeconds: 60,
    loginRequestTtlSeconds: 600,
    downloadTokenTtlSeconds: 600,
    // Far above what a person or the test suites do, low enough to keep a flood from piling up state.
    rateLimit: { requests: 120, windowSeconds: 60 },
    logger: false,
    freshState: false,
    updateSigningDir: fileURLToPath(new URL('../../build/dev/update-signing', import.meta.url)),
  };
}

export function resolveOptions(given: Partial<ServiceOptions> = {}): ServiceOptions {
  const options = { ...defaultOptions(), ...stripUndefined(given) };
  if (!options.allowedOrigins.includes(options.webOrigin)) {
    options.allowedOrigins = [...options.allowedOrigins, options.webOrigin];
  }
  if (options.testControl && options.controlToken === undefined) options.controlToken = randomToken(32);
  return options;
}

function stripUndefined<T extends object>(value: T): Partial<T> {
  return Object.fromEntries(Object.entries(value).filter(([, v]) => v !== undefined)) as Partial<T>;
}

const USAGE = `Usage: npm start -- [options]
  --port <n>          port to listen on (default 3000, or PORT)
  --host <address>    address to listen on (default localhost)
  --web-origin <url>  web interface origin for redirect=web sign-ins (default ${WEB_DEV_ORIGIN})
  --seed-time <iso>   anchor of the seeded dates (default: the current hour)
  --pack-size <n>     scale factor of the generated pack files (default 1)
  --test-control      enable the /__test/ control surface (also KESTROVA_TEST_CONTROL=1)
  --log               log every request
  --state <file>      keep data and sessions in this SQLite file (default: ~/.local/share/kestrova-devservice/state.sqlite,
                      none with --test-control)
  --no-state          keep everything in memory only
  --fresh             start over from the seed, replacing the saved state
  --build-dir <dir>   launcher build folder holding the development update key (default ../build/dev,
                      or KESTROVA_BUILD_DIR)`;

export type ParsedCommandLine = { kind: 'run'; options: Partial<ServiceOptions> } | { kind: 'help'; text: string } | { kind: 'error'; text: string };

/** Reads the command line and the environment (PORT, KESTROVA_TEST_CONTROL, KESTROVA_WEB_ORIGIN, KESTROVA_SEED_TIME, KESTROVA_BUILD_DIR). */
export function parseCommandLine(argv: string[], env: NodeJS.ProcessEnv): ParsedCommandLine {
  const options: Partial<ServiceOptions> = {};
  let noState = false;
  if (env.PORT) options.port = Number(env.PORT);
  if (env.KESTROVA_TEST_CONTROL === '1') options.testControl = true;
  if (env.KESTROVA_WEB_ORIGIN) options.webOrigin = env.KESTROVA_WEB_ORIGIN;
  if (env.KESTROVA_SEED_TIME) options.seedTime = env.KESTROVA_SEED_TIME;
  if (env.KESTROVA_BUILD_DIR) options.updateSigningDir = signingDirOf(env.KESTROVA_BUILD_DIR);
  for (let i = 0; i < argv.length; i += 1) {
    const flag = argv[i];
    const value = (): string | undefined => argv[++i];
    switch (flag) {
      case '--port': options.port = Number(value()); break;
      case '--host': options.host = value(); break;
      case '--web-origin': options.webOrigin = value(); break;
      case '--seed-time': options.seedTime = value(); break;
      case '--pack-size': options.packSizeFactor = Number(value()); break;
      case '--test-control': options.testControl = true; break;
      case '--log': options.logger = true; break;
      case '--state': options.stateFile = value() ?? ''; break;
      case '--no-state': noState = true; break;
      case '--fresh': options.freshState = true; break;
      case '--build-dir': options.updateSigningDir = signingDirOf(value() ?? ''); break;
      case '--help': case '-h': return { kind: 'help', text: USAGE };
      default: return { kind: 'error', text: `option inconnue : ${flag}\n${USAGE}` };
    }
  }
  if (options.port !== undefined && (!Number.isInteger(options.port) || options.port < 0 || options.port > 65535)) {
    return { kind: 'error', text: 'port invalide' };
  }
  if (options.packSizeFactor !== undefined && !(options.packSizeFactor > 0)) {
    return { kind: 'error', text: 'facteur de taille des packs invalide' };
  }
  if (options.seedTime !== undefined && Number.isNaN(Date.parse(options.seedTime))) {
    return { kind: 'error', text: 'date de référence invalide' };
  }
  if (options.webOrigin !== undefined && !isOrigin(options.webOrigin)) {
    return { kind: 'error', text: 'origine web invalide' };
  }
  if (options.stateFile === '') return { kind: 'error', text: "fichier d'état manquant" };
  // A developer's run keeps its state; test runs start from the seed unless told otherwise.
  if (noState) delete options.stateFile;
  else if (options.stateFile === undefined && !options.testControl) options.stateFile = defaultStateFile(env);
  return { kind: 'run', options };
}

function signingDirOf(buildDir: string): string {
  return resolve(buildDir, 'update-signing');
}

function isOrigin(text: string): boolean {
  try {
    return new URL(text).origin === text;
  } catch {
    return false;
  }
}
