import { StrictMode, type ReactNode } from 'react';
import { createRoot } from 'react-dom/client';

export const missingRootMessage = '#root introuvable';

/** Mounts the interface on #root; without it the start fails. */
export function start(app: ReactNode, doc: Document = document): void {
  const mount = doc.getElementById('root');
  if (!mount) throw new Error(missingRootMessage);
  createRoot(mount).render(<StrictMode>{app}</StrictMode>);
}
