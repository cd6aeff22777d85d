import { AnimatePresence, motion } from 'motion/react';
import { useEffect, useState, type ReactElement } from 'react';
import { useLocation, useOutlet } from 'react-router-dom';
import { FrameSlotsContext, Mounted, type Frame } from './frame';
import { SkipLink } from './layout/SkipLink';
import { NavigationHistoryProvider } from './routing/NavigationHistory';
import { ActiveThemeContext, type ActiveTheme } from './theme/ActiveTheme';
import { resolveActiveServer } from './theme/activeServer';
import { ServiceStatusBanner } from './ServiceStatusBanner';
import { ToastViewport } from './toasts/ToastViewport';
import { useUi } from './uiStore';

const pageEase = [0.22, 1, 0.36, 1] as const;

/** Keeps the page it was first given, so a leaving page does not turn into the next one. */
function FrozenOutlet({ outlet }: { outlet: ReactElement | null }) {
  const [frozen] = useState(outlet);
  return frozen;
}

function AnimatedOutlet() {
  const { pathname } = useLocation();
  const outlet = useOutlet();
  return (
    <AnimatePresence mode="wait" initial={false}>
      <motion.div
        key={pathname}
        className="flex h-full min-h-0 flex-col"
        initial={{ opacity: 0, y: 6 }}
        animate={{ opacity: 1, y: 0, transition: { duration: 0.18, ease: pageEase } }}
        exit={{ opacity: 0, transition: { duration: 0.1 } }}
      >
        <FrozenOutlet outlet={outlet} />
      </motion.div>
    </AnimatePresence>
  );
}

/**
 * The signed-in frame: resolves the active server and its theme, then draws that
 * theme's layout with what the features registered around the current page.
 */
export function RootLayout({ frame }: { frame: Frame }) {
  const servers = frame.useServers();
  const activeServerSlug = useUi((state) => state.activeServerSlug);
  const activeServer = resolveActiveServer(servers.data, activeServerSlug);
  const theme = frame.themes.resolve(activeServer?.slug, activeServerSlug);

  useEffect(() => {
    document.documentElement.dataset.theme = theme.id;
  }, [theme.id]);
  // Signed out, the sign-in screen wears the default look again.
  useEffect(() => () => void delete document.documentElement.dataset.theme, []);

  const value: ActiveTheme = { theme, activeServer, servers: servers.data ?? [], settled: !servers.isPending };
  const Shell = theme.Shell;
  return (
    <ActiveThemeContext.Provider value={value}>
      <FrameSlotsContext.Provider value={frame}>
        <NavigationHistoryProvider>
          <SkipLink />
          <Shell>
            <AnimatedOutlet />
          </Shell>
          <Mounted components={frame.overlays} />
          <ServiceStatusBanner />
          <ToastViewport />
          <Mounted components={frame.backgroundTasks} />
        </NavigationHistoryProvider>
      </FrameSlotsContext.Provider>
    </ActiveThemeContext.Provider>
  );
}
