// The images of one message being written: uploaded one after the other as they are
// chosen, at most four, removable before sending.
import { useCallback, useState } from 'react';
import { isApiError } from '../api/apiError';
import type { TicketUpload } from './records';

export const maxImages = 4;
export const acceptedImageTypes = 'image/png,image/jpeg,image/webp,image/gif';

export interface UploadRun {
  upload: (file: File) => Promise<TicketUpload>;
  append: (answer: TicketUpload) => void;
  /** Called once when more files were chosen than there is room for. */
  tooMany: () => void;
  /** Called with the service's message, or nothing for any other failure. */
  failed: (message: string | undefined) => void;
}

/**
 * Uploads the files that fit beside the images already attached, in order; the first failure
 * stops the rest, and what was attached before it stays.
 */
export async function uploadChosen(files: readonly File[], attached: number, run: UploadRun): Promise<void> {
  const room = Math.max(0, maxImages - attached);
  const kept = files.slice(0, room);
  if (files.length > room) run.tooMany();
  for (const file of kept) {
    try {
      run.append(await run.upload(file));
    } catch (error) {
      run.failed(isApiError(error) ? error.message : undefined);
      return;
    }
  }
}

/** Handlers that take images dropped onto an area as if they were chosen; other files are left out. */
export function imageDropHandlers(attachments: Pick<Attachments, 'choose' | 'uploading'>) {
  return {
    onDragOver: (event: { preventDefault(): void; dataTransfer: DataTransfer | null }) => {
      if (event.dataTransfer?.types.includes('Files')) event.preventDefault();
    },
    onDrop: (event: { preventDefault(): void; dataTransfer: DataTransfer | null }) => {
      const files = [...(event.dataTransfer?.files ?? [])].filter((file) => acceptedImageTypes.split(',').includes(file.type));
      if (files.length === 0) return;
      event.preventDefault();
      if (!attachments.uploading) void attachments.choose(files);
    },
  };
}

export interface Attachments {
  uploads: readonly TicketUpload[];
  uploading: boolean;
  keys: string[];
  choose: (files: readonly File[]) => Promise<void>;
  remove: (key: string) => void;
  clear: () => void;
}

export function useAttachments(run: Omit<UploadRun, 'append'>): Attachments {
  const [uploads, setUploads] = useState<TicketUpload[]>([]);
  const [uploading, setUploading] = useState(false);
  const { upload, tooMany, failed } = run;
  const choose = useCallback(
    async (files: readonly File[]) => {
      setUploading(true);
      try {
        await uploadChosen(files, uploads.length, { upload, tooMany, failed, append: (answer) => setUploads((list) => [...list, answer]) });
      } finally {
        setUploading(false);
      }
    },
    [uploads.length, upload, tooMany, failed],
  );
  return {
    uploads,
    uploading,
    keys: uploads.map((u) => u.key),
    choose,
    remove: (key) => setUploads((list) => list.filter((u) => u.key !== key)),
    clear: () => setUploads([]),
  };
}
