import { Plus, Search, Send } from 'lucide-react';
import { useState, type KeyboardEvent } from 'react';
import { useTranslation } from 'react-i18next';
import { Link } from 'react-router-dom';
import { errorText } from '../api/apiError';
import { DialogFrame } from '../shell/elements/Dialog';
import { QueryErrorState } from '../shell/elements/QueryErrorState';
import { Tooltip } from '../shell/elements/Tooltip';
import { PageHeader } from '../shell/layout/PageHeader';
import { useActiveTheme } from '../shell/theme/ActiveTheme';
import { ClearOfRail } from '../shell/theme/themeRegistry';
import { showToast } from '../shell/toasts/toastStore';
import { FormField, fieldClass } from './FormField';
import type { TicketCategory } from './records';
import { hasUnreadReply, replyMarks } from './replyMarks';
import { openTicket, useMyTickets, useTicketCategories } from './ticketApi';
import { UnreadReplyMark } from './UnreadReplyMark';
import { cutSubject, shownTracking, trackingBody, trackingChip, trackingSlug, villages, type TrackingChip } from './tracking';
import { useTicketWrite } from './useTicketWrite';

const chipClass: Record<TrackingChip, string> = {
  active: 'bg-warning/15 text-warning',
  resolved: 'bg-success/15 text-success',
  closed: 'bg-white/[0.06] text-ink-muted',
};

function RequestDialog({ open, onOpenChange, category, serverId }: { open: boolean; onOpenChange: (open: boolean) => void; category: TicketCategory; serverId: string }) {
  const { t } = useTranslation();
  const [character, setCharacter] = useState('');
  const [village, setVillage] = useState<string>(villages[0]);
  const [technique, setTechnique] = useState('');
  const [description, setDescription] = useState('');
  const creation = useTicketWrite(openTicket, (message) => ({ tone: 'error', title: t('bc.suivi.sendError'), description: message }));
  const ready = character.trim() !== '' && technique.trim() !== '' && !creation.isPending;
  const labels = { character: t('bc.suivi.form.character'), village: t('bc.suivi.form.village'), technique: t('bc.suivi.form.technique') };

  const send = () => {
    if (!ready) return;
    const body = trackingBody({ character, village, technique, description }, labels);
    const subject = cutSubject(t('bc.suivi.subject', { technique: technique.trim() }));
    creation.mutate(
      { categoryId: category.id, serverId, subject, body, attachmentKeys: [] },
      {
        onSuccess: () => {
          showToast({ tone: 'success', title: t('bc.suivi.sent') });
          setCharacter('');
          setTechnique('');
          setDescription('');
          onOpenChange(false);
        },
      },
    );
  };
  const sendOnEnter = (event: KeyboardEvent) => {
    if (event.key === 'Enter') {
      event.preventDefault();
      send();
    }
  };

  return (
    <DialogFrame
      open={open}
      onOpenChange={onOpenChange}
      title={t('bc.suivi.new')}
      headerAction={
        <button type="button" disabled={!ready} onClick={send} className="flex h-8 items-center gap-1.5 rounded-lg bg-accent px-3 text-[13px] font-semibold text-white hover:bg-accent-strong disabled:opacity-50">
          <Send aria-hidden className="size-3.5" />
          {t('bc.suivi.send')}
        </button>
      }
    >
      <div className="space-y-4">
        <FormField id="suivi-character" label={t('bc.suivi.form.character')}>
          <input id="suivi-character" autoFocus maxLength={60} value={character} onChange={(e) => setCharacter(e.target.value)} onKeyDown={sendOnEnter} placeholder="Aiko Uchiwa" className={fieldClass} />
        </FormField>
        <FormField id="suivi-village" label={t('bc.suivi.form.village')}>
          <select id="suivi-village" value={village} onChange={(e) => setVillage(e.target.value)} className={fieldClass}>
            {villages.map((name) => (
              <option key={name} value={name}>{name}</option>
            ))}
          </select>
        </FormField>
        <FormField id="suivi-technique" label={t('bc.suivi.form.technique')}>
          <input id="suivi-technique" maxLength={100} value={technique} onChange={(e) => setTechnique(e.target.value)} onKeyDown={sendOnEnter} placeholder="tempête de feu" className={fieldClass} />
        </FormField>
        <FormField id="suivi-description" label={t('bc.suivi.form.description')}>
          <textarea id="suivi-description" rows={5} maxLength={4000} value={description} onChange={(e) => setDescription(e.target.value)} placeholder={t('bc.suivi.form.descriptionPlaceholder')} className={`${fieldClass} resize-y`} />
        </FormField>
      </div>
    </DialogFrame>
  );
}

export function SuiviPage() {
  const { t } = useTranslation();
  const { activeServer } = useActiveTheme();
  const tickets = useMyTickets();
  const seen = replyMarks((state) => state.seen);
  const categories = useTicketCategories();
  const [search, setSearch] = useState('');
  const [dialogOpen, setDialogOpen] = useState(false);
  const category = categories.data?.find((c) => c.slug === trackingSlug);
  const shown = shownTracking(tickets.data ?? [], activeServer?.id, search);
  const newButton = (
    <button
      type="button"
      disabled={category === undefined}
      onClick={() => setDialogOpen(true)}
      className="flex h-10 shrink-0 items-center gap-1.5 rounded-lg bg-accent px-4 text-[13px] font-semibold text-white hover:bg-accent-strong disabled:cursor-not-allowed disabled:opacity-50"
    >
      <Plus aria-hidden className="size-4" />
      {t('bc.suivi.new')}
    </button>
  );

  return (
    <ClearOfRail>
      <PageHeader title={t('bc.nav.suivi')} />
      <div className="min-h-0 flex-1 overflow-y-auto pr-[224px] pb-10 pl-12">
        <div className="max-w-3xl space-y-4">
          <div className="flex items-center gap-3 rounded-2xl border border-line bg-surface/80 p-3">
            <div className="relative flex-1">
              <Search aria-hidden className="pointer-events-none absolute top-1/2 left-3 size-4 -translate-y-1/2 text-ink-faint" />
              <input type="search" value={search} onChange={(e) => setSearch(e.target.value)} placeholder={t('bc.search')} className={`${fieldClass} pl-9`} />
            </div>
            {category === undefined ? (
              // A failed read of the categories says so: it does not mean requests are closed.
              <Tooltip label={categories.isError && !categories.data ? errorText(categories.error, t) : t('bc.suivi.noCategory')}>
                <span tabIndex={0}>{newButton}</span>
              </Tooltip>
            ) : (
              newButton
            )}
          </div>
          <div className="space-y-2">
            {tickets.isPending ? (
              [0, 1, 2, 3].map((index) => <div key={index} className="h-12 animate-pulse rounded-xl bg-white/[0.05]" />)
            ) : tickets.isError && !tickets.data ? (
              <QueryErrorState query={tickets} />
            ) : shown.length === 0 ? (
              <p className="py-8 text-center text-[13px] text-ink-muted">{t(search.trim() !== '' ? 'bc.suivi.noResults' : 'bc.suivi.empty')}</p>
            ) : (
              shown.map((ticket) => {
                const chip = trackingChip(ticket);
                return (
                  <Link key={ticket.id} to={`/tickets/${encodeURIComponent(ticket.id)}`} className="flex items-center gap-3 rounded-xl border border-line bg-surface/80 px-4 py-3 hover:border-line-strong">
                    <span className="min-w-0 flex-1 truncate text-[14px] text-ink">{ticket.subject}</span>
                    {hasUnreadReply(ticket, seen) ? <UnreadReplyMark /> : null}
                    <span className={`rounded-full px-2.5 py-0.5 text-xs font-medium ${chipClass[chip]}`}>{t(`bc.suivi.status.${chip}`)}</span>
                  </Link>
                );
              })
            )}
          </div>
        </div>
      </div>
      {category !== undefined && activeServer !== undefined ? (
        <RequestDialog open={dialogOpen} onOpenChange={setDialogOpen} category={category} serverId={activeServer.id} />
      ) : null}
    </ClearOfRail>
  );
}
