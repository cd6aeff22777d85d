import type { ShellFacilities } from './shellFacilities';

export type FolderChoice = { outcome: 'cancelled' } | { outcome: 'invalid' } | { outcome: 'chosen'; path: string };

/** The picker, then the check: only a folder that holds the game is taken. */
export async function chooseGameFolder(shell: Pick<ShellFacilities, 'pickFolder' | 'isGameDir'>, title: string): Promise<FolderChoice> {
  const path = await shell.pickFolder(title);
  if (path === null) return { outcome: 'cancelled' };
  return (await shell.isGameDir(path)) ? { outcome: 'chosen', path } : { outcome: 'invalid' };
}
