import { useSyncExternalStore } from 'react';
import { useUi } from '../uiStore';

function subscribe(onChange: () => void): () => void {
  window.addEventListener('resize', onChange);
  return () => window.removeEventListener('resize', onChange);
}

export function useWindowWidth(): number {
  return useSyncExternalStore(subscribe, () => window.innerWidth);
}

/** From this width the friends panel sits beside the page instead of over it. */
export const friendsDockWidth = 1280;

/** Below this width the sidebar shows its narrow form whatever the player chose, so the page keeps its room. */
export const sidebarRoomWidth = 1100;

/** Whether the sidebar is drawn narrow: the player's choice, or a window too narrow for the wide form. */
export function useSidebarCollapsed(): { collapsed: boolean; forced: boolean } {
  const chosen = useUi((state) => state.sidebarCollapsed);
  const forced = useWindowWidth() < sidebarRoomWidth;
  return { collapsed: chosen || forced, forced };
}
