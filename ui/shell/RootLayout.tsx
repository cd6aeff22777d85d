import { enterFrom, leaveTo, settleEase } from './motion/motion';
import { Presence } from './motion/Presence';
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


/** Keeps the page it was first given, so a leaving page does not turn into the next one. */
function FrozenOutlet({ outlet }: { outlet: ReactElement | null }) {
  const [frozen] = useState(outlet);
  return frozen;
}

function AnimatedOutlet() {
  const { pathname } = useLocation();
  const outlet = useOutlet();
  return (
    <Presence wait initial={false}>
      <div
        key={pathname}
        className="flex h-full min-h-0 flex-col"
        style={{ ...enterFrom({ y: 6, duration: 0.18, ease: settleEase }), ...leaveTo({ duration: 0.1 }) }}
      >
        <FrozenOutlet outlet={outlet} />
      </div>
    </Presence>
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
