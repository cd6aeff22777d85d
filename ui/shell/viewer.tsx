import { createContext, useContext, type ReactNode } from 'react';
import type { Me } from '../api/records';

/**
 * What the frame needs from the session: the signed-in user and the two
 * sign-out operations. The session provides it once signed in; until then
 * nobody is signed in and sign-out does nothing.
 */
export interface Viewer {
  me: Me | null;
  logout(): void;
  logoutAll(): void;
}

export const signedOutViewer: Viewer = { me: null, logout: () => undefined, logoutAll: () => undefined };

const ViewerContext = createContext<Viewer>(signedOutViewer);

export function ViewerProvider({ viewer, children }: { viewer: Viewer; children: ReactNode }) {
  return <ViewerContext.Provider value={viewer}>{children}</ViewerContext.Provider>;
}

export function useViewer(): Viewer {
  return useContext(ViewerContext);
}
