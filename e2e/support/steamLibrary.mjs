// A Steam installation inside a throwaway HOME, as the launcher's discovery
// finds it: ~/.steam/steam with the game's app manifest and its folder holding
// NanosWorld.exe, plus a stand-in for Steam registered for steam:// addresses
// that records each address it is handed.
import { spawnSync } from 'node:child_process';
import { existsSync, mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';

const fakeSteam = fileURLToPath(new URL('./fakeSteam.mjs', import.meta.url));
const appId = '1841660';

export function installSteamGame({ home, env }) {
  const steamRoot = join(home, '.steam/steam');
  const gameDir = join(steamRoot, 'steamapps/common/nanos-world');
  mkdirSync(gameDir, { recursive: true });
  writeFileSync(join(gameDir, 'NanosWorld.exe'), '');
  writeFileSync(
    join(steamRoot, 'steamapps', `appmanifest_${appId}.acf`),
    `"AppState"\n{\n\t"appid"\t\t"${appId}"\n\t"name"\t\t"nanos world"\n\t"installdir"\t\t"nanos-world"\n}\n`,
  );

  const applications = join(home, '.local/share/applications');
  mkdirSync(applications, { recursive: true });
  writeFileSync(
    join(applications, 'fake-steam.desktop'),
    ['[Desktop Entry]', 'Type=Application', 'Name=Fake Steam', `Exec=${process.execPath} ${fakeSteam} %u`, 'NoDisplay=true', 'MimeType=x-scheme-handler/steam;', ''].join(
      '\n',
    ),
  );
  const registered = spawnSync('gio', ['mime', 'x-scheme-handler/steam', 'fake-steam.desktop'], { env, encoding: 'utf8' });
  if (registered.status !== 0) throw new Error(`gio mime: ${registered.stderr}`);

  const log = join(home, 'steam-urls.log');
  return {
    gameDir,
    packDir: (pack) => join(gameDir, 'Server/Assets', pack),
    /** The steam:// addresses handed to the desktop so far, oldest first. */
    openedUrls: () => (existsSync(log) ? readFileSync(log, 'utf8').split('\n').filter(Boolean) : []),
  };
}
