import { AnimatePresence, motion } from 'motion/react';
import { useEffect, type ReactNode } from 'react';
import { FriendsPanel } from '../friends/FriendsPanel';
import { useUi, uiStore } from '../uiStore';
import { Sidebar } from './Sidebar';
import { mainContentId } from './SkipLink';
import { friendsDockWidth, useWindowWidth } from './useWindowWidth';

export function DefaultShell({ children }: { children: ReactNode }) {
  const width = useWindowWidth();
  const docked = width >= friendsDockWidth;
  const overlayOpen = useUi((state) => state.friendsOverlayOpen);

  useEffect(() => {
    if (docked && uiStore.getState().friendsOverlayOpen) uiStore.getState().setFriendsOverlayOpen(false);
  }, [docked]);

  return (
    <div className="flex h-full min-w-0 bg-canvas">
      <Sidebar />
      <main id={mainContentId} tabIndex={-1} className="relative flex min-w-0 flex-1 flex-col outline-none">{children}</main>
      {docked ? <FriendsPanel /> : null}
      <AnimatePresence>
        {!docked && overlayOpen ? (
          <>
            <motion.div
              key="backdrop"
              aria-hidden
              initial={{ opacity: 0 }}
              animate={{ opacity: 1 }}
              exit={{ opacity: 0 }}
              transition={{ duration: 0.25 }}
              onClick={() => uiStore.getState().setFriendsOverlayOpen(false)}
              className="fixed inset-0 z-30 bg-black/50"
            />
            <motion.div
              key="panel"
              initial={{ x: '100%' }}
              animate={{ x: 0 }}
              exit={{ x: '100%' }}
              transition={{ duration: 0.25, ease: [0.22, 1, 0.36, 1] }}
              className="fixed top-0 right-0 bottom-0 z-40 shadow-2xl shadow-black/60"
            >
              <FriendsPanel />
            </motion.div>
          </>
        ) : null}
      </AnimatePresence>
    </div>
  );
}
