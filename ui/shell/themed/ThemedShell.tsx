import { Plus } from 'lucide-react';
import { enterFrom, leaveTo } from '../motion/motion';
import { Presence } from '../motion/Presence';
import { useState, type ReactNode } from 'react';
import { useTranslation } from 'react-i18next';
import { matchPath, useLocation } from 'react-router-dom';
import { Avatar } from '../elements/Avatar';
import { Mounted, useFrameSlots } from '../frame';
import { useViewer } from '../viewer';
import { CornerWindowButtons } from '../window/WindowButtons';
import { dragRegion } from '../window/windowControls';
import { mainContentId } from '../layout/SkipLink';
import { ProfilePanel } from './ProfilePanel';
import { railWidth, ThemedRail } from './ThemedRail';

const fullBleedPatterns = ['/', '/shop', '/suivi', '/lore', '/lore/:id'];

/** Pages that run edge to edge under the rail, without the decorative glow. */
export function isFullBleed(pathname: string): boolean {
  return fullBleedPatterns.some((pattern) => matchPath(pattern, pathname) !== null);
}

export function ThemedShell({ children }: { children: ReactNode }) {
  const { t } = useTranslation();
  const { pathname } = useLocation();
  const { me } = useViewer();
  const { headerItems } = useFrameSlots();
  const [profileOpen, setProfileOpen] = useState(false);
  const fullBleed = isFullBleed(pathname);
  const name = me?.user.displayName ?? 'Kestrova';

  return (
    <div className="relative h-full min-w-0 overflow-clip bg-canvas">
      {fullBleed ? null : (
        <div aria-hidden className="pointer-events-none absolute inset-0">
          <div className="absolute -top-40 left-1/3 h-[520px] w-[720px] rounded-full bg-accent/20 blur-[140px]" />
          <div className="absolute right-[-120px] bottom-[-160px] h-[420px] w-[520px] rounded-full bg-accent/10 blur-[120px]" />
        </div>
      )}
      <main id={mainContentId} tabIndex={-1} className="relative flex h-full flex-col overflow-clip outline-none" style={{ paddingLeft: fullBleed ? 0 : railWidth }}>
        {children}
      </main>

      <ThemedRail />
      <div {...dragRegion} className="fixed top-0 z-20 h-[30px]" style={{ left: railWidth, right: railWidth }} />
      <CornerWindowButtons className="fixed top-0 right-0 z-40" />

      <div className="fixed top-[38px] right-[38px] z-40 flex items-center gap-3">
        <Mounted components={headerItems} />
        <button
          type="button"
          aria-label={t('bc.profile.title')}
          aria-expanded={profileOpen}
          onClick={() => setProfileOpen((open) => !open)}
          className="relative rounded-full ring-2 ring-white/10 transition hover:ring-accent/70"
        >
          <Avatar name={name} image={me?.user.avatarUrl ?? null} presence="ONLINE" size={40} />
          <span className="absolute -bottom-1 -left-1 flex size-4.5 items-center justify-center rounded-full bg-accent text-white ring-2 ring-canvas">
            <Plus aria-hidden strokeWidth={3} className="size-3" />
          </span>
        </button>
      </div>

      <Presence>
        {profileOpen
          ? [
              <div
                key="backdrop"
                aria-hidden
                style={{ ...enterFrom({}), ...leaveTo({}) }}
                onClick={() => setProfileOpen(false)}
                className="fixed inset-0 z-40 bg-black/55"
              />,
              <div key="panel" style={{ ...enterFrom({ x: 24, duration: 0.2 }), ...leaveTo({ x: 24, duration: 0.2 }) }}>
                <ProfilePanel onClose={() => setProfileOpen(false)} />
              </div>,
            ]
          : null}
      </Presence>
    </div>
  );
}
