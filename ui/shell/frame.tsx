import { createContext, useContext, type ComponentType } from 'react';
import type { ThemeRegistry } from './theme/themeRegistry';

/**
 * What the frame shows of a server: the active server chooses the theme and
 * fills the switcher and the favourites. The server directory's records carry more.
 */
export interface FrameServer {
  id: string;
  slug: string;
  name: string;
  tagline: string | null;
  logoUrl: string | null;
  /** "ONLINE", "MAINTENANCE" or "OFFLINE"; named through `server.status.*`. */
  status: string;
  playersOnline: number;
  playersMax: number;
  unreadPatchNotes: number;
}

export interface ServerListState {
  data: readonly FrameServer[] | undefined;
  isPending: boolean;
}

/** Entry points the frame's own parts offer when a feature fills them. */
export interface FrameSlots {
  /** At the right of every page header, and in the themed top-right cluster. */
  headerItems: readonly ComponentType[];
  /** The account menu's game account entry. */
  openGameAccount?: () => void;
}

/**
 * Everything the signed-in frame shows but does not implement, put together
 * once by the composition root. The frame draws these without knowing them.
 */
export interface Frame extends FrameSlots {
  /** The server list the theme follows; a hook, called once per render of the frame. */
  useServers(): ServerListState;
  themes: ThemeRegistry;
  /** Drawn above every page (floating panels, dialogs). */
  overlays: readonly ComponentType[];
  /** Mounted while signed in, drawing nothing (background checks, the realtime channel). */
  backgroundTasks: readonly ComponentType[];
}

const noSlots: FrameSlots = { headerItems: [] };

export const FrameSlotsContext = createContext<FrameSlots>(noSlots);

/** Outside the signed-in frame (sign-in, tests of a single page) every slot is empty. */
export function useFrameSlots(): FrameSlots {
  return useContext(FrameSlotsContext);
}

/** Each registered component once, in the order given. */
export function Mounted({ components }: { components: readonly ComponentType[] }) {
  return components.map((Component, index) => <Component key={index} />);
}
