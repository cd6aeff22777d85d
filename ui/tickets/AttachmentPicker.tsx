import { ImagePlus, X } from 'lucide-react';
import { useRef } from 'react';
import { useTranslation } from 'react-i18next';
import { acceptedImageTypes, maxImages, type Attachments } from './attachments';

/** The images button, the hidden chooser and the thumbnails of what is attached. */
export function AttachmentPicker({ attachments, disabled = false }: { attachments: Attachments; disabled?: boolean }) {
  const { t } = useTranslation();
  const input = useRef<HTMLInputElement>(null);
  const { uploads, uploading } = attachments;
  const full = uploads.length >= maxImages;
  return (
    <div className="flex flex-wrap items-center gap-2">
      <input
        ref={input}
        type="file"
        multiple
        accept={acceptedImageTypes}
        className="hidden"
        data-testid="ticket-image-input"
        onChange={(event) => {
          const files = [...(event.currentTarget.files ?? [])];
          // Reset so that choosing the same file again still fires a change.
          event.currentTarget.value = '';
          if (files.length > 0) void attachments.choose(files);
        }}
      />
      <button
        type="button"
        disabled={disabled || full || uploading}
        onClick={() => input.current?.click()}
        className="flex h-8 items-center gap-1.5 rounded-lg border border-line px-2.5 text-[13px] text-ink-muted transition-colors hover:bg-white/[0.05] hover:text-ink disabled:cursor-not-allowed disabled:opacity-50"
      >
        <ImagePlus aria-hidden className={`size-4 ${uploading ? 'animate-pulse' : ''}`} />
        {t('tickets.addImages', { count: uploads.length, max: maxImages })}
      </button>
      {uploads.map((upload) => (
        <div key={upload.key} className="relative size-14 overflow-hidden rounded-lg border border-line bg-surface-overlay">
          <img src={upload.url} alt={upload.fileName} className="size-full object-cover" draggable={false} />
          <button
            type="button"
            title={t('tickets.removeImage')}
            aria-label={t('tickets.removeImage')}
            onClick={() => attachments.remove(upload.key)}
            className="absolute top-0.5 right-0.5 flex size-5 items-center justify-center rounded-full bg-black/70 text-white hover:bg-danger"
          >
            <X aria-hidden className="size-3" />
          </button>
        </div>
      ))}
    </div>
  );
}
