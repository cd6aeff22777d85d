import multipart from '@fastify/multipart';
import { endpoints } from '@kestrova/contracts';
import type { FastifyInstance, FastifyRequest } from 'fastify';
import { type ServiceContext, requireUser } from '../context.ts';
import { randomToken } from '../crypto.ts';
import { serve } from '../endpoint.ts';
import { ApiFailure, failures } from '../errors.ts';
import { sniffImage, storedFileName } from './images.ts';
import { TICKET_FILES_PREFIX, attachmentUrl, forgetPendingUploads, isLiveUpload } from './model.ts';

/** The largest image a player may attach. */
export const MAX_IMAGE_BYTES = 8 * 1024 * 1024;
const FIELD = endpoints.uploadAttachment.upload;

const tooLarge = () => new ApiFailure(413, 'payload_too_large', 'Image trop volumineuse (8 Mo maximum).');
const notAnImage = () =>
  new ApiFailure(415, 'unsupported_media_type', 'Ce fichier n’est pas une image PNG, JPEG, WebP ou GIF valide.');

/** Reads the form's one file; any other part, a second file or an oversized one refuses the whole form. */
async function readImage(request: FastifyRequest): Promise<{ fileName: string; bytes: Buffer }> {
  if (!request.isMultipart()) throw new ApiFailure(415, 'unsupported_media_type', 'Envoie l’image dans un formulaire multipart.');
  let found: { fileName: string; bytes: Buffer } | null = null;
  try {
    for await (const part of request.parts()) {
      if (part.type !== 'file' || part.fieldname !== FIELD || found !== null) throw failures.invalidRequest({ field: part.fieldname, problem: 'champ inattendu' });
      found = { fileName: part.filename, bytes: await part.toBuffer() };
    }
  } catch (error) {
    if (error instanceof ApiFailure) throw error;
    if ((error as { code?: string }).code === 'FST_REQ_FILE_TOO_LARGE') throw tooLarge();
    throw failures.invalidRequest();
  }
  if (found === null) throw failures.invalidRequest({ field: FIELD, problem: 'fichier manquant' });
  return found;
}

/** Image uploads of tickets and the images served back under unguessable addresses. */
export function uploadRoutes(app: FastifyInstance, ctx: ServiceContext): void {
  void app.register(multipart, { limits: { fileSize: MAX_IMAGE_BYTES, files: 1, fields: 0, parts: 1 } });

  serve(app, endpoints.uploadAttachment, async (request) => {
    const { user } = requireUser(ctx, request);
    const { fileName, bytes } = await readImage(request);
    const mimeType = sniffImage(bytes);
    if (mimeType === null) throw notAnImage();
    const now = ctx.clock.now();
    const uploads = ctx.store.data.tickets.uploads;
    forgetPendingUploads(uploads, user.profile.id, now);
    const upload = { key: randomToken(24, 'upl_'), ownerId: user.profile.id, fileName: storedFileName(fileName, mimeType), mimeType, bytes, uploadedAt: now, messageId: null };
    uploads.set(upload.key, upload);
    return { key: upload.key, url: attachmentUrl(ctx.publicUrl(), upload), fileName: upload.fileName, mimeType, sizeBytes: bytes.length };
  });

  // Opened by the system browser, which has no access token: the key is the credential. Served
  // under /files/ so the launcher's opener lets a development build open it as it opens any https
  // attachment in production, without allowing anything more of this service.
  app.get<{ Params: { key: string; name: string } }>(`${TICKET_FILES_PREFIX}:key/:name`, { config: { access: 'public' } }, async (request, reply) => {
    const upload = ctx.store.data.tickets.uploads.get(request.params.key);
    if (!upload || !isLiveUpload(upload, ctx.clock.now())) throw failures.notFound('Image introuvable.');
    return reply
      .type(upload.mimeType)
      .header('x-content-type-options', 'nosniff')
      .header('content-security-policy', "default-src 'none'; sandbox")
      .header('content-disposition', `inline; filename*=UTF-8''${encodeURIComponent(upload.fileName)}`)
      .header('cache-control', 'private, max-age=86400')
      .send(upload.bytes);
  });
}
