import { useRef } from 'react';
import { useTranslation } from 'react-i18next';
import { NavLink } from 'react-router-dom';
import { useServerList } from '../../servers/serverList';
import type { FrameServer } from '../../shell/frame';
import { useActiveTheme } from '../../shell/theme/ActiveTheme';
import { crimsonArt } from '../art';
import { LatestServerNotes } from './LatestServerNotes';
import { RequirementsPart } from './RequirementsPart';
import { ThemedFooter } from './ThemedFooter';
import { ThemedPlayButton } from './ThemedPlayButton';

const heroLinks = [
  { to: '/', key: 'nav.home' },
  { to: '/patch-notes', key: 'bc.home.patchNote' },
  { to: '/shop', key: 'nav.shop' },
];

function HeroNavigation() {
  const { t } = useTranslation();
  return (
    <nav aria-label={t('bc.nav.label')} className="flex justify-center gap-10 pt-[38px]">
      {heroLinks.map((link) => (
        <NavLink
          key={link.to}
          to={link.to}
          end
          className="group relative py-2 font-display text-[15px] font-semibold tracking-[0.12em] text-white/70 uppercase transition-colors hover:text-white aria-[current=page]:text-white"
        >
          {t(link.key)}
          <img
            src={crimsonArt.brushUnderline}
            alt=""
            aria-hidden
            className="absolute inset-x-0 -bottom-0.5 hidden h-2 w-full group-aria-[current=page]:block"
          />
        </NavLink>
      ))}
    </nav>
  );
}

function PlayerBadge({ server }: { server: FrameServer }) {
  const { t } = useTranslation();
  return (
    <p className="flex items-center gap-2 rounded-full border border-white/15 bg-black/45 px-4 py-1.5 text-sm text-white/85 backdrop-blur-sm">
      <span aria-hidden className={`size-2 rounded-full ${server.status === 'ONLINE' ? 'bg-success shadow-[0_0_8px] shadow-success' : 'bg-white/40'}`} />
      {server.status === 'ONLINE' ? (
        <span className="tabular-nums">
          <strong className="font-bold text-white">{server.playersOnline}</strong>/{server.playersMax} {t('bc.home.online')}
        </span>
      ) : (
        t(`server.status.${server.status}`)
      )}
    </p>
  );
}

function Hero({ onScrollDown }: { onScrollDown: () => void }) {
  const { t } = useTranslation();
  const { activeServer } = useActiveTheme();
  const servers = useServerList();
  const playable = activeServer ? servers.data?.find((server) => server.id === activeServer.id) : undefined;
  return (
    <section className="relative flex h-full min-h-[707px] shrink-0 flex-col overflow-hidden bg-canvas">
      <img src={crimsonArt.hero} alt="" aria-hidden className="absolute inset-0 size-full object-cover" />
      <div aria-hidden className="absolute inset-0 bg-gradient-to-r from-black/80 via-black/30 to-transparent" />
      <div aria-hidden className="absolute inset-x-0 bottom-0 h-1/2 bg-gradient-to-t from-canvas via-canvas/60 to-transparent" />
      <img src={crimsonArt.embers} alt="" aria-hidden className="absolute inset-0 size-full object-cover opacity-70 mix-blend-screen" />

      <div className="relative">
        <HeroNavigation />
      </div>

      <div className="relative flex flex-1 flex-col justify-center gap-7 pr-[75px] pl-[150px]">
        <div className="relative flex items-end gap-6">
          <img src={crimsonArt.brushHero} alt="" aria-hidden className="absolute -top-10 -left-24 h-[220px] w-[620px] max-w-none opacity-60" />
          <img src={crimsonArt.rezariLogo} alt={activeServer?.name ?? 'Rezari'} className="relative w-[380px]" />
          {activeServer ? (
            <div className="relative mb-4">
              <PlayerBadge server={activeServer} />
            </div>
          ) : null}
        </div>
        {playable ? (
          <div className="relative">
            <ThemedPlayButton server={playable} />
          </div>
        ) : null}
      </div>

      <div className="relative flex flex-col items-center gap-6 pr-[75px] pb-8 pl-[150px]">
        <LatestServerNotes serverId={activeServer?.id} />
        <button
          type="button"
          aria-label={t('bc.home.scrollDown')}
          title={t('bc.home.scrollDown')}
          onClick={onScrollDown}
          className="size-12 rounded-full transition-transform hover:translate-y-1"
        >
          <img src={crimsonArt.scrollChevron} alt="" aria-hidden className="size-full" />
        </button>
      </div>
    </section>
  );
}

/** The themed skin's home: a hero one window high, the requirements, then the footer. */
export function ThemedHome() {
  const requirements = useRef<HTMLElement>(null);
  return (
    <div className="h-full overflow-y-auto">
      <Hero onScrollDown={() => requirements.current?.scrollIntoView({ behavior: 'smooth', block: 'start' })} />
      <RequirementsPart ref={requirements} />
      <ThemedFooter />
    </div>
  );
}
