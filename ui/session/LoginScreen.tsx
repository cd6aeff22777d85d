import { CircleAlert, ExternalLink, Loader2 } from 'lucide-react';
import { useTranslation } from 'react-i18next';
import { KestrovaMark } from '../shell/elements/KestrovaMark';
import { enterFrom, leaveTo, settleEase } from '../shell/motion/motion';
import { Presence } from '../shell/motion/Presence';
import { TrafficLights } from '../shell/window/WindowButtons';
import { dragRegion } from '../shell/window/windowControls';
import { LoginBackdrop } from './LoginBackdrop';
import { useLauncherAppearance } from './launcherAppearance';
import type { LauncherAppearance } from '../api/records';
import type { SessionStatus } from './sessionStore';

export interface LoginScreenProps {
  status: SessionStatus;
  error: string | null;
  onLogin(): void;
  onReopenBrowser(): void;
  onCancel(): void;
}

const viewMotion = { ...enterFrom({ y: 8, duration: 0.22, ease: settleEase }), ...leaveTo({ y: -8, duration: 0.14 }) };

function DiscordLogo() {
  return (
    <svg aria-hidden viewBox="0 0 24 24" className="size-5 fill-current">
      <path d="M20.32 4.37A19.8 19.8 0 0 0 15.45 2.9a13.6 13.6 0 0 0-.62 1.27 18.4 18.4 0 0 0-5.66 0 12.6 12.6 0 0 0-.63-1.27 19.7 19.7 0 0 0-4.88 1.47C.57 9.04-.27 13.58.15 18.06a19.9 19.9 0 0 0 5.99 3.03c.48-.66.91-1.35 1.28-2.08a12.9 12.9 0 0 1-2.02-.97l.5-.39a14.2 14.2 0 0 0 12.2 0l.5.39c-.64.38-1.32.71-2.02.97.37.73.8 1.43 1.28 2.08a19.8 19.8 0 0 0 6-3.03c.49-5.2-.84-9.7-3.54-13.69ZM8.02 15.3c-1.18 0-2.15-1.08-2.15-2.42s.95-2.42 2.15-2.42c1.2 0 2.17 1.09 2.15 2.42 0 1.34-.95 2.42-2.15 2.42Zm7.96 0c-1.18 0-2.15-1.08-2.15-2.42s.95-2.42 2.15-2.42c1.2 0 2.17 1.09 2.15 2.42 0 1.34-.95 2.42-2.15 2.42Z" />
    </svg>
  );
}

function WaitingView({ status, onReopenBrowser, onCancel }: Pick<LoginScreenProps, 'status' | 'onReopenBrowser' | 'onCancel'>) {
  const { t } = useTranslation();
  const waiting = status === 'waiting_browser';
  return (
    <div className="flex flex-col items-center text-center" aria-live="polite">
      <div className="relative mb-7 flex size-16 items-center justify-center rounded-full bg-accent/10 ring-1 ring-accent/25">
        <Loader2 aria-hidden className="size-7 animate-spin text-accent" />
      </div>
      <h1 className="font-display text-xl font-semibold text-balance text-ink">
        {waiting ? t('auth.waitingTitle') : t('auth.exchanging')}
      </h1>
      {waiting ? (
        <>
          <p className="mt-3 max-w-[320px] text-sm leading-relaxed text-pretty text-ink-muted">{t('auth.waitingText')}</p>
          <div className="mt-8 flex w-full flex-col gap-2">
            <button
              type="button"
              onClick={onReopenBrowser}
              className="flex h-10 items-center justify-center gap-2 rounded-lg border border-line-strong bg-surface-raised text-sm font-medium text-ink transition-colors hover:bg-surface-overlay"
            >
              <ExternalLink aria-hidden className="size-4 text-ink-muted" />
              {t('auth.reopenBrowser')}
            </button>
            <button
              type="button"
              onClick={onCancel}
              className="flex h-10 items-center justify-center rounded-lg text-sm font-medium text-ink-muted transition-colors hover:bg-white/5 hover:text-ink"
            >
              {t('auth.cancel')}
            </button>
          </div>
        </>
      ) : null}
    </div>
  );
}

function SignInView({ error, onLogin }: Pick<LoginScreenProps, 'error' | 'onLogin'>) {
  const { t } = useTranslation();
  return (
    <div className="flex flex-col">
      <KestrovaMark size={48} />
      <h1 className="mt-7 font-display text-[28px] leading-tight font-semibold tracking-tight text-ink">{t('auth.welcome')}</h1>
      <p className="mt-2 text-sm leading-relaxed text-pretty text-ink-muted">{t('auth.subtitle')}</p>
      {error !== null ? (
        <div
          role="alert"
          className="mt-6 flex items-start gap-2.5 rounded-lg border border-danger/30 bg-danger/10 px-3.5 py-3 text-sm leading-snug text-[#ffb4b6]"
        >
          <CircleAlert aria-hidden className="mt-px size-4 shrink-0 text-danger" />
          <span>{t([`auth.errors.${error}`, 'auth.errors.unknown'])}</span>
        </div>
      ) : null}
      <button
        type="button"
        onClick={onLogin}
        data-sign-in-button
        className="mt-8 flex h-11 items-center justify-center gap-2.5 rounded-lg bg-[#5865f2] text-sm font-semibold text-white shadow-[0_8px_24px_-8px_rgb(88_101_242/0.6)] transition-colors hover:bg-[#4752c4] active:bg-[#3c45a5]"
      >
        <DiscordLogo />
        {t('auth.loginWithDiscord')}
      </button>
      <p className="mt-3 text-center text-xs text-ink-faint">{t('auth.discordOnly')}</p>
    </div>
  );
}

/** The sign-in screen: the panel on the left, the community's backdrop on the right. */
export function LoginScreen(props: LoginScreenProps) {
  return <LoginScreenView {...props} appearance={useLauncherAppearance()} />;
}

/** The sign-in screen over a given backdrop; the entry document carries a static copy of it. */
export function LoginScreenView({
  status,
  error,
  onLogin,
  onReopenBrowser,
  onCancel,
  appearance,
}: LoginScreenProps & { appearance: LauncherAppearance }) {
  const { t } = useTranslation();
  const waiting = status === 'waiting_browser' || status === 'exchanging';
  return (
    <div className="flex h-full bg-canvas">
      <aside className="relative z-10 flex w-[440px] shrink-0 flex-col border-r border-line bg-surface shadow-[8px_0_40px_-12px_rgb(0_0_0/0.6)]">
        <div {...dragRegion} className="flex h-11 shrink-0 items-center px-4">
          <TrafficLights />
        </div>
        <main className="flex flex-1 flex-col justify-center px-12">
          <Presence wait initial={false}>
            <div key={waiting ? 'waiting' : 'sign-in'} style={viewMotion}>
              {waiting ? (
                <WaitingView status={status} onReopenBrowser={onReopenBrowser} onCancel={onCancel} />
              ) : (
                <SignInView error={error} onLogin={onLogin} />
              )}
            </div>
          </Presence>
        </main>
        <p className="shrink-0 px-12 pb-7 text-center text-xs leading-relaxed text-ink-faint">{t('auth.legal')}</p>
      </aside>
      <LoginBackdrop appearance={appearance} />
    </div>
  );
}
