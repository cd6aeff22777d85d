// The stored refresh token decides the first screen. Asked as soon as the
// script starts, the vault answers while the rest of the interface is still
// being evaluated instead of after the first render. Imported first by the entry.
import { invoke, isDesktop } from '../shell/bridge';

function readEarly(): Promise<string | null> | null {
  if (!isDesktop) return null;
  const read = invoke<string | null>('auth_get_refresh_token');
  // Whoever takes the answer sees a failure; nobody taking it is no error.
  read.catch(() => undefined);
  return read;
}

export const earlyRefreshTokenRead = readEarly();
