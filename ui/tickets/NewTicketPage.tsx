import { useState } from 'react';
import { useTranslation } from 'react-i18next';
import { Link, useNavigate } from 'react-router-dom';
import { useServerList } from '../servers/serverList';
import { QueryErrorState } from '../shell/elements/QueryErrorState';
import { Skeleton } from '../shell/elements/Skeleton';
import { PageHeader } from '../shell/layout/PageHeader';
import { imageDropHandlers } from './attachments';
import { AttachmentPicker } from './AttachmentPicker';
import { BackLink } from './BackLink';
import { FormField, fieldClass } from './FormField';
import { canSubmitTicket } from './newTicketForm';
import type { TicketCategory } from './records';
import { openTicket, useTicketCategories } from './ticketApi';
import { useTicketAttachments } from './useTicketAttachments';
import { useTicketWrite } from './useTicketWrite';

const labelClass = 'mb-1.5 block text-[13px] font-medium text-ink';

export function NewTicketPage() {
  const { t } = useTranslation();
  const navigate = useNavigate();
  const categories = useTicketCategories();
  const servers = useServerList();
  const [category, setCategory] = useState<TicketCategory | null>(null);
  const [serverId, setServerId] = useState('');
  const [subject, setSubject] = useState('');
  const [message, setMessage] = useState('');
  const attachments = useTicketAttachments();
  const creation = useTicketWrite(openTicket);
  const ready = canSubmitTicket({ category, serverId, subject, message }, creation.isPending || attachments.uploading);

  const submit = () => {
    if (!ready || category === null) return;
    creation.mutate(
      { categoryId: category.id, serverId: serverId === '' ? null : serverId, subject: subject.trim(), body: message.trim(), attachmentKeys: attachments.keys },
      { onSuccess: (ticket) => navigate(`/tickets/${encodeURIComponent(ticket.id)}`, { replace: true }) },
    );
  };

  return (
    <>
      <PageHeader title={t('tickets.new')}>
        <BackLink />
      </PageHeader>
      <div className="min-h-0 flex-1 overflow-y-auto px-8 pt-6 pb-10">
        <form
          {...imageDropHandlers(attachments)}
          className="mx-auto max-w-3xl space-y-5"
          onSubmit={(event) => {
            event.preventDefault();
            submit();
          }}
        >
          <fieldset>
            <legend className={labelClass}>{t('tickets.form.category')}</legend>
            {categories.isPending ? (
              <div className="grid grid-cols-2 gap-2">
                {[0, 1, 2, 3].map((index) => (
                  <Skeleton key={index} className="h-[62px] w-full rounded-xl" />
                ))}
              </div>
            ) : categories.isError && !categories.data ? (
              <QueryErrorState query={categories} />
            ) : (
              <div className="grid grid-cols-2 gap-2">
                {(categories.data ?? []).map((item) => {
                  const selected = item.id === category?.id;
                  return (
                    <button
                      key={item.id}
                      type="button"
                      aria-pressed={selected}
                      onClick={() => setCategory(item)}
                      className={`rounded-xl border px-4 py-3 text-left transition-colors ${
                        selected ? 'border-accent bg-accent/12' : 'border-line bg-surface hover:border-line-strong hover:bg-surface-raised'
                      }`}
                    >
                      <span className="block text-[14px] font-medium text-ink">{item.name}</span>
                      {item.description ? <span className="mt-0.5 block text-xs leading-relaxed text-ink-muted">{item.description}</span> : null}
                    </button>
                  );
                })}
              </div>
            )}
          </fieldset>
          <FormField id="ticket-server" label={`${t('tickets.form.server')}${category?.isWhitelist ? ' *' : ''}`}>
            <select id="ticket-server" value={serverId} onChange={(event) => setServerId(event.target.value)} className={fieldClass}>
              <option value="">{t(category?.isWhitelist ? 'tickets.form.chooseServer' : 'tickets.form.noServer')}</option>
              {(servers.data ?? []).map((server) => (
                <option key={server.id} value={server.id}>
                  {server.name}
                </option>
              ))}
            </select>
          </FormField>
          <FormField id="ticket-subject" label={t('tickets.form.subject')}>
            <input
              id="ticket-subject"
              maxLength={120}
              value={subject}
              onChange={(event) => setSubject(event.target.value)}
              placeholder={t('tickets.form.subjectPlaceholder')}
              className={fieldClass}
            />
          </FormField>
          <FormField id="ticket-message" label={t('tickets.form.message')}>
            <textarea
              id="ticket-message"
              rows={8}
              maxLength={5000}
              value={message}
              onChange={(event) => setMessage(event.target.value)}
              placeholder={t('tickets.form.messagePlaceholder')}
              className={`${fieldClass} resize-y`}
            />
          </FormField>
          <AttachmentPicker attachments={attachments} />
          <div className="flex justify-end gap-2 border-t border-line pt-4">
            <Link to="/tickets" className="flex h-9 items-center rounded-lg border border-line px-4 text-[13px] text-ink hover:bg-white/[0.05]">
              {t('tickets.form.cancel')}
            </Link>
            <button type="submit" disabled={!ready} className="h-9 rounded-lg bg-accent px-4 text-[13px] font-semibold text-white hover:bg-accent-strong disabled:cursor-not-allowed disabled:opacity-50">
              {t('tickets.form.submit')}
            </button>
          </div>
        </form>
      </div>
    </>
  );
}
