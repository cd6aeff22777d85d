import type { GameAccount, GameAccountAnswer } from '@kestrova/contracts';
import { useMutation, useQuery, useQueryClient } from '@tanstack/react-query';
import { CircleCheck } from 'lucide-react';
import { useState, type FormEvent } from 'react';
import { useTranslation } from 'react-i18next';
import { create } from 'zustand';
import { isApiError } from '../api/apiError';
import { authorizedRequest } from '../api/client';
import { decodeOrThrow, nullable, record, text } from '../api/decode';
import { queryKeys } from '../api/queryKeys';
import { formatShortDate } from '../i18n/formats';
import { DialogFrame } from '../shell/elements/Dialog';
import { Skeleton } from '../shell/elements/Skeleton';
import { showToast } from '../shell/toasts/toastStore';
import { ConfirmDialog } from '../whitelist/ConfirmDialog';

const answerDecoder = record<GameAccountAnswer>({
  account: nullable(record<GameAccount>({ accountId: text, accountName: text, linkedAt: text, lastSeenAt: nullable(text) })),
});

/** What a typed code becomes: capitals and digits only, six at most. */
export function cleanLinkCode(typed: string): string {
  return typed.toUpperCase().replace(/[^A-Z0-9]/g, '').slice(0, 6);
}

function useGameAccount(enabled: boolean) {
  return useQuery({
    queryKey: queryKeys.gameAccount.all(),
    queryFn: async () => decodeOrThrow(answerDecoder, await authorizedRequest<unknown>('/me/game-account')),
    enabled,
  });
}

function useAccountWrite<V>(send: (value: V) => Promise<unknown>, onSuccess: () => void) {
  const queryClient = useQueryClient();
  return useMutation({
    mutationFn: send,
    onSuccess: async () => {
      onSuccess();
      await queryClient.invalidateQueries({ queryKey: queryKeys.gameAccount.all() });
    },
  });
}

interface GameAccountDialogProps {
  open: boolean;
  onOpenChange(open: boolean): void;
}

export function GameAccountDialog({ open, onOpenChange }: GameAccountDialogProps) {
  const { t } = useTranslation();
  const account = useGameAccount(open);
  const [code, setCode] = useState('');
  const [error, setError] = useState<string | null>(null);
  const [unlinking, setUnlinking] = useState(false);
  const link = useAccountWrite(
    (typed: string) => authorizedRequest('/me/game-account', { method: 'POST', body: JSON.stringify({ code: typed.trim() }) }),
    () => {
      setCode('');
      showToast({ tone: 'success', title: t('gameAccount.linked') });
    },
  );
  const unlink = useAccountWrite(() => authorizedRequest('/me/game-account', { method: 'DELETE' }), () => setUnlinking(false));
  // Each opening starts empty: no code or error left from the last one.
  const [wasOpen, setWasOpen] = useState(open);
  if (open !== wasOpen) {
    setWasOpen(open);
    if (open) {
      setCode('');
      setError(null);
      setUnlinking(false);
    }
  }
  const linked = account.data?.account ?? null;

  const submit = (event: FormEvent) => {
    event.preventDefault();
    if (code.length !== 6 || link.isPending) return;
    setError(null);
    link.mutate(code, { onError: (failure) => setError(isApiError(failure) ? failure.message : t('common.error')) });
  };

  return (
    <DialogFrame open={open} onOpenChange={onOpenChange} title={t('gameAccount.title')} description={t('gameAccount.text')}>
      <div className="space-y-4 pt-1">
        {account.isPending ? <Skeleton className="h-5 w-3/5" /> : null}
        {linked ? (
          <div className="flex items-center gap-3 rounded-xl border border-success/30 bg-success/10 px-4 py-3">
            <CircleCheck aria-hidden className="size-5 shrink-0 text-success" />
            <div className="min-w-0 flex-1">
              <p className="text-sm font-medium text-ink">{t('gameAccount.linkedAs', { name: linked.accountName })}</p>
              <p className="text-xs text-ink-muted">{t('gameAccount.since', { date: formatShortDate(linked.linkedAt) })}</p>
            </div>
            <button type="button" onClick={() => setUnlinking(true)} className="rounded-lg px-2.5 py-1.5 text-[13px] font-medium text-danger transition-colors hover:bg-danger/10">
              {t('gameAccount.unlink')}
            </button>
          </div>
        ) : null}
        <form onSubmit={submit} className="space-y-2">
          {linked ? <p className="text-[13px] text-ink-muted">{t('gameAccount.relink')}</p> : null}
          <label htmlFor="game-account-code" className="block text-[13px] font-medium text-ink">
            {t('gameAccount.code')}
          </label>
          <div className="flex gap-2">
            <input
              id="game-account-code"
              value={code}
              onChange={(event) => setCode(cleanLinkCode(event.target.value))}
              placeholder="ABC123"
              autoComplete="off"
              spellCheck={false}
              autoCapitalize="characters"
              className="h-10 min-w-0 flex-1 rounded-lg border border-line-strong bg-surface px-3 font-mono text-base tracking-[0.35em] text-ink uppercase outline-none placeholder:text-ink-faint focus:border-accent"
            />
            <button type="submit" disabled={code.length !== 6 || link.isPending} className="h-10 rounded-lg bg-accent px-5 text-sm font-semibold text-white transition-colors hover:bg-accent-strong disabled:opacity-50">
              {t('gameAccount.link')}
            </button>
          </div>
          {error ? (
            <p role="alert" className="text-[13px] text-danger">
              {error}
            </p>
          ) : null}
        </form>
      </div>
      <ConfirmDialog
        open={unlinking}
        danger
        title={t('gameAccount.unlink')}
        text={t('gameAccount.unlinkConfirm')}
        confirmLabel={t('gameAccount.unlink')}
        pending={unlink.isPending}
        onConfirm={() => unlink.mutate(undefined)}
        onClose={() => setUnlinking(false)}
      />
    </DialogFrame>
  );
}

/** The dialog as the frame opens it from the account menu and the settings page. */
const useFrameDialog = create<{ open: boolean; setOpen(open: boolean): void }>((set) => ({ open: false, setOpen: (open) => set({ open }) }));

export const openGameAccountDialog = () => useFrameDialog.getState().setOpen(true);

export function GameAccountOverlay() {
  const open = useFrameDialog((state) => state.open);
  const setOpen = useFrameDialog((state) => state.setOpen);
  return <GameAccountDialog open={open} onOpenChange={setOpen} />;
}
