/**
 * Recognises the image formats tickets accept from their bytes alone: the name and the type the
 * client claims are never trusted. A file is accepted only when its structure is complete, so a
 * truncated image, a renamed program or a drawing in SVG (which can carry script) is refused.
 */
export type ImageType = 'image/png' | 'image/jpeg' | 'image/webp' | 'image/gif';

const PNG_SIGNATURE = Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]);

/** Walks the chunks: a PNG starts with IHDR and ends with IEND exactly at the end of the bytes. */
function isCompletePng(bytes: Buffer): boolean {
  if (bytes.length < PNG_SIGNATURE.length || !bytes.subarray(0, 8).equals(PNG_SIGNATURE)) return false;
  let offset = 8;
  let first = true;
  while (offset + 12 <= bytes.length) {
    const length = bytes.readUInt32BE(offset);
    const kind = bytes.toString('latin1', offset + 4, offset + 8);
    if (first && kind !== 'IHDR') return false;
    first = false;
    const next = offset + 12 + length;
    if (next > bytes.length) return false;
    if (kind === 'IEND') return next === bytes.length;
    offset = next;
  }
  return false;
}

/** Start of image, then end of image as the last two bytes. */
function isCompleteJpeg(bytes: Buffer): boolean {
  return bytes.length >= 4 && bytes[0] === 0xff && bytes[1] === 0xd8 && bytes[2] === 0xff && bytes[bytes.length - 2] === 0xff && bytes[bytes.length - 1] === 0xd9;
}

/** The RIFF header says how long the file is; it must be exactly that long. */
function isCompleteWebp(bytes: Buffer): boolean {
  return (
    bytes.length >= 16 &&
    bytes.toString('latin1', 0, 4) === 'RIFF' &&
    bytes.toString('latin1', 8, 12) === 'WEBP' &&
    bytes.readUInt32LE(4) + 8 === bytes.length
  );
}

/** A GIF header and its trailer byte. */
function isCompleteGif(bytes: Buffer): boolean {
  const header = bytes.toString('latin1', 0, 6);
  return bytes.length >= 14 && (header === 'GIF87a' || header === 'GIF89a') && bytes[bytes.length - 1] === 0x3b;
}

const checks: [ImageType, (bytes: Buffer) => boolean][] = [
  ['image/png', isCompletePng],
  ['image/jpeg', isCompleteJpeg],
  ['image/webp', isCompleteWebp],
  ['image/gif', isCompleteGif],
];

/** The image type the bytes hold, or null when they are not one complete image of an accepted format. */
export function sniffImage(bytes: Buffer): ImageType | null {
  return checks.find(([, complete]) => complete(bytes))?.[0] ?? null;
}

const extensions: Record<ImageType, string> = { 'image/png': 'png', 'image/jpeg': 'jpg', 'image/webp': 'webp', 'image/gif': 'gif' };

/**
 * The name kept for an upload: the client's base name without path or control characters, with
 * the extension of the type actually found, so a download never suggests another kind of file.
 */
export function storedFileName(given: string | undefined, type: ImageType): string {
  const base = (given ?? '').split(/[\\/]/).pop() ?? '';
  const stem = base.replace(/\.[^.]*$/, '').replace(/[\u0000-\u001f\u007f"<>|:*?]/g, '').trim().slice(0, 80);
  return `${stem === '' ? 'image' : stem}.${extensions[type]}`;
}
