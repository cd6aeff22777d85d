import { Loader2 } from 'lucide-react';
import { useEffect, useLayoutEffect, useMemo, type ReactNode } from 'react';
import { useTranslation } from 'react-i18next';
import { isDesktop } from '../shell/bridge';
import { ViewerProvider, type Viewer } from '../shell/viewer';
import { dragRegion } from '../shell/window/windowControls';
import { useDeepLinkCallbacks } from './callbackCapture';
import { LoginScreen } from './LoginScreen';
import { dismissSignInPrepaint, recordSessionOutcome } from './prepaint/signInPrepaint';
import { sessionStore, useSession } from './session';
import type { SessionStatus } from './sessionStore';

function handleCallback(url: string) {
  void sessionStore.getState().handleCallbackUrl(url);
}

function BootingView() {
  const { t } = useTranslation();
  return (
    <div {...dragRegion} className="flex h-full flex-col items-center justify-center gap-3 bg-canvas text-ink-muted">
      <Loader2 aria-hidden className="size-6 animate-spin text-accent" />
      <p role="status" className="text-sm">
        {t('auth.booting')}
      </p>
    </div>
  );
}

function SignedIn({ children }: { children: ReactNode }) {
  const me = useSession((state) => state.me);
  const viewer = useMemo<Viewer>(
    () => ({
      me,
      logout: () => void sessionStore.getState().logout(),
      logoutAll: () => void sessionStore.getState().logoutAll(),
    }),
    [me],
  );
  return <ViewerProvider viewer={viewer}>{children}</ViewerProvider>;
}

function SignInScreen({ status }: { status: SessionStatus }) {
  const error = useSession((state) => state.error);
  const session = sessionStore.getState();
  return (
    <LoginScreen
      status={status}
      error={error}
      onLogin={() => void session.startLogin()}
      onReopenBrowser={() => void session.reopenBrowser()}
      onCancel={session.cancelLogin}
    />
  );
}

/** Shows the application to a signed-in user, the sign-in screen to everyone else. */
export function AuthGate({ children }: { children: ReactNode }) {
  const status = useSession((state) => state.status);
  useEffect(() => void sessionStore.getState().bootstrap(), []);
  useDeepLinkCallbacks(isDesktop, handleCallback);
  // Before this frame is painted: the entry document's static screen gives way to this one.
  useLayoutEffect(() => {
    recordSessionOutcome(status, localStorage);
    if (status === 'booting') return;
    if (dismissSignInPrepaint(document).signInRequested && status === 'anonymous') void sessionStore.getState().startLogin();
  }, [status]);

  if (status === 'booting') return <BootingView />;
  if (status === 'authenticated') return <SignedIn>{children}</SignedIn>;
  return <SignInScreen status={status} />;
}
