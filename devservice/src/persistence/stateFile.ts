import { existsSync, mkdirSync, readFileSync, renameSync, rmSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { homedir } from 'node:os';
import { dirname, join } from 'node:path';
import initSqlJs, { type Database } from 'sql.js';

/** Bumped when what is stored changes shape; a file of another format is started over. */
const FORMAT = '1';

/** The default place of the state file: the user's data folder, apart from any launcher data. */
export function defaultStateFile(env: NodeJS.ProcessEnv): string {
  const dataHome = env.XDG_DATA_HOME || join(homedir(), '.local', 'share');
  return join(dataHome, 'kestrova-devservice', 'state.sqlite');
}

/**
 * A small SQLite file holding named parts of the service's state. The database lives in
 * memory and each save rewrites the file through a temporary one, so a crash mid-write
 * leaves the previous state readable.
 */
export class StateFile {
  private constructor(
    private readonly path: string,
    private readonly db: Database,
  ) {}

  /** Opens the file, or starts an empty state when it is missing, unreadable or of another format. */
  static async open(path: string, options: { fresh?: boolean; warn?: (message: string) => void } = {}): Promise<StateFile> {
    const wasm = createRequire(import.meta.url).resolve('sql.js/dist/sql-wasm.wasm');
    const SQL = await initSqlJs({ locateFile: () => wasm });
    let db: Database | null = null;
    if (!options.fresh && existsSync(path)) {
      try {
        db = new SQL.Database(readFileSync(path));
        const format = db.exec("SELECT value FROM state WHERE key = 'format'")[0]?.values[0]?.[0];
        if (String(format) !== FORMAT) throw new Error(`format ${String(format)}`);
      } catch (error) {
        options.warn?.(`état enregistré illisible (${error instanceof Error ? error.message : String(error)}) : nouveau départ`);
        db?.close();
        db = null;
      }
    }
    if (db === null) {
      db = new SQL.Database();
      db.run('CREATE TABLE state (key TEXT PRIMARY KEY, value BLOB NOT NULL)');
      db.run("INSERT INTO state (key, value) VALUES ('format', ?)", [FORMAT]);
    }
    return new StateFile(path, db);
  }

  read(key: string): Uint8Array | null {
    const statement = this.db.prepare('SELECT value FROM state WHERE key = ?', [key]);
    try {
      return statement.step() ? (statement.get()[0] as Uint8Array) : null;
    } finally {
      statement.free();
    }
  }

  /** Replaces the given parts together and writes the file. */
  write(parts: Record<string, Uint8Array>): void {
    this.db.run('BEGIN');
    for (const [key, value] of Object.entries(parts)) {
      this.db.run('INSERT OR REPLACE INTO state (key, value) VALUES (?, ?)', [key, value]);
    }
    this.db.run('COMMIT');
    mkdirSync(dirname(this.path), { recursive: true });
    const temporary = `${this.path}.${process.pid}.tmp`;
    try {
      writeFileSync(temporary, this.db.export(), { mode: 0o600 });
      renameSync(temporary, this.path);
    } catch (error) {
      rmSync(temporary, { force: true });
      throw error;
    }
  }

  close(): void {
    this.db.close();
  }
}
