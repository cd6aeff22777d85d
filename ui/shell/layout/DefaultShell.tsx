import { enterFrom, leaveTo, settleEase } from '../motion/motion';
import { Presence } from '../motion/Presence';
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
      <Presence>
        {!docked && overlayOpen
          ? [
              <div
                key="backdrop"
                aria-hidden
                style={{ ...enterFrom({ duration: 0.25 }), ...leaveTo({ duration: 0.25 }) }}
                onClick={() => uiStore.getState().setFriendsOverlayOpen(false)}
                className="fixed inset-0 z-30 bg-black/50"
              />,
              <div
                key="panel"
                style={{
                  ...enterFrom({ opacity: 1, x: '100%', duration: 0.25, ease: settleEase }),
                  ...leaveTo({ opacity: 1, x: '100%', duration: 0.25, ease: settleEase }),
                }}
                className="fixed top-0 right-0 bottom-0 z-40 shadow-2xl shadow-black/60"
              >
                <FriendsPanel />
              </div>,
            ]
          : null}
      </Presence>
    </div>
  );
}
