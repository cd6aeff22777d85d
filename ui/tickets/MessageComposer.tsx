import type { NewMessageRequest } from '@kestrova/contracts';
import { useState } from 'react';
import { useTranslation } from 'react-i18next';
import { imageDropHandlers } from './attachments';
import { AttachmentPicker } from './AttachmentPicker';
import { useTicketAttachments } from './useTicketAttachments';

export type ComposedMessage = Required<Pick<NewMessageRequest, 'body' | 'attachmentKeys' | 'internal'>> & Pick<NewMessageRequest, 'status'>;

interface MessageComposerProps {
  /** Sends the message; calls `done` only once it was accepted, so a failure keeps what was written. */
  send: (message: ComposedMessage, done: () => void) => void;
  pending: boolean;
  staff?: boolean;
}

export function MessageComposer({ send, pending, staff = false }: MessageComposerProps) {
  const { t } = useTranslation();
  const [text, setText] = useState('');
  const [internal, setInternal] = useState(false);
  const attachments = useTicketAttachments();
  const empty = text.trim() === '' && attachments.keys.length === 0;
  const submit = (status?: 'RESOLVED') =>
    send({ body: text.trim(), attachmentKeys: attachments.keys, internal, ...(status ? { status } : {}) }, () => {
      setText('');
      attachments.clear();
    });
  const buttonClass = 'h-9 rounded-lg px-4 text-[13px] font-semibold transition-colors disabled:cursor-not-allowed disabled:opacity-50';

  return (
    <form
      data-composer={internal ? 'internal' : 'reply'}
      {...imageDropHandlers(attachments)}
      onSubmit={(event) => {
        event.preventDefault();
        submit();
      }}
      className={`space-y-3 rounded-2xl border p-4 ${internal ? 'border-warning/50 bg-warning/[0.07]' : 'border-line bg-surface'}`}
    >
      <textarea
        rows={4}
        maxLength={5000}
        value={text}
        onChange={(event) => setText(event.target.value)}
        placeholder={t(internal ? 'tickets.internalPlaceholder' : 'tickets.replyPlaceholder')}
        className="w-full resize-y rounded-lg border border-line bg-canvas/60 px-3 py-2 text-[14px] text-ink placeholder:text-ink-faint focus:border-accent focus:outline-none"
      />
      <div className="flex flex-wrap items-center gap-3">
        <AttachmentPicker attachments={attachments} />
        {staff ? (
          <label className="flex items-center gap-2 text-[13px] text-ink-muted">
            <input type="checkbox" checked={internal} onChange={(event) => setInternal(event.target.checked)} className="size-4 accent-warning" />
            {t('tickets.internalToggle')}
          </label>
        ) : null}
        <div className="ml-auto flex items-center gap-2">
          {staff && !internal ? (
            <button type="button" disabled={empty || pending} onClick={() => submit('RESOLVED')} className={`${buttonClass} border border-line text-ink hover:bg-white/[0.05]`}>
              {t('tickets.replyResolve')}
            </button>
          ) : null}
          <button
            type="submit"
            disabled={empty || pending || attachments.uploading}
            className={`${buttonClass} ${internal ? 'bg-warning text-black hover:bg-warning/90' : 'bg-accent text-white hover:bg-accent-strong'}`}
          >
            {t(internal ? 'tickets.addNote' : 'tickets.send')}
          </button>
        </div>
      </div>
    </form>
  );
}
