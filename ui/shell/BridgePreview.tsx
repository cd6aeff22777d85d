// Temporary start page: proves the round trip between the page and the shell
// until the application frame takes over the root.
import { useEffect, useState } from 'react';
import { invoke, isDesktop, listen, shellEvents } from './bridge';

type Line = { label: string; value: string; tone?: 'ok' | 'error' };

export function BridgePreview() {
  const [lines, setLines] = useState<Line[]>([]);
  const [deepLinks, setDeepLinks] = useState<string[]>([]);

  useEffect(() => {
    if (!isDesktop) return;
    let unlisten: (() => Promise<void>) | undefined;
    let alive = true;
    const show = (label: string, call: Promise<unknown>) =>
      call.then(
        (value) => alive && setLines((l) => [...l, { label, value: JSON.stringify(value), tone: 'ok' }]),
        (error: Error) => alive && setLines((l) => [...l, { label, value: error.message, tone: 'error' }]),
      );
    void show('Version', invoke('app:version'));
    void show('Dossier du jeu', invoke('assets_game_dir', { custom: null }));
    void invoke<string[] | null>('deep-link:get-current').then((urls) => alive && urls && setDeepLinks(urls));
    void listen<string[]>(shellEvents.newDeepLink, (e) => setDeepLinks((d) => [...d, ...e.payload])).then((u) => {
      if (alive) unlisten = u;
      else void u();
    });
    return () => {
      alive = false;
      void unlisten?.();
    };
  }, []);

  return (
    <main className="flex h-full items-center justify-center p-10">
      <section className="w-full max-w-xl rounded-2xl border border-white/10 bg-white/[0.03] p-8 shadow-2xl">
        <p className="text-xs font-semibold uppercase tracking-[0.2em] text-accent">Kestrova</p>
        <h1 className="mt-2 text-2xl font-semibold">Kestrova Launcher</h1>
        <p className="mt-1 text-sm text-white/60">
          {isDesktop ? 'Liaison avec l’application établie.' : 'Aperçu navigateur : fonctions de bureau inactives.'}
        </p>
        <dl className="mt-6 space-y-3 text-sm" data-testid="bridge-results">
          {lines.map((line) => (
            <div key={line.label} className="flex justify-between gap-6">
              <dt className="text-white/50">{line.label}</dt>
              <dd className={line.tone === 'error' ? 'text-red-400' : 'text-white'}>{line.value}</dd>
            </div>
          ))}
        </dl>
        {deepLinks.length > 0 && (
          <ul className="mt-6 space-y-1 text-xs text-white/70" data-testid="deep-links">
            {deepLinks.map((url, i) => (
              <li key={i} className="truncate">
                {url}
              </li>
            ))}
          </ul>
        )}
      </section>
    </main>
  );
}
