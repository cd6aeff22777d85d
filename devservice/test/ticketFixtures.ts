import type { LightMyRequestResponse } from 'fastify';
import type { Service } from '../src/app.ts';
import { authHeader } from './helpers.ts';

/** A complete 1 × 1 PNG. */
export const PNG = Buffer.from('iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAQAAAC1HAwCAAAAC0lEQVR42mNkYAAAAAYAAjCB0C8AAAAASUVORK5CYII=', 'base64');
/** A complete 1 × 1 GIF. */
export const GIF = Buffer.from('R0lGODlhAQABAIAAAAAAAP///yH5BAEAAAAALAAAAAABAAEAAAIBRAA7', 'base64');
export const JPEG = Buffer.concat([Buffer.from([0xff, 0xd8, 0xff, 0xe0]), Buffer.alloc(32, 7), Buffer.from([0xff, 0xd9])]);

export function webp(payload = Buffer.alloc(10, 1)): Buffer {
  const head = Buffer.alloc(12);
  head.write('RIFF', 0, 'latin1');
  head.writeUInt32LE(4 + 8 + payload.length, 4);
  head.write('WEBP', 8, 'latin1');
  const chunk = Buffer.alloc(8);
  chunk.write('VP8L', 0, 'latin1');
  chunk.writeUInt32LE(payload.length, 4);
  return Buffer.concat([head, chunk, payload]);
}

interface Part {
  field: string;
  fileName?: string;
  type?: string;
  bytes: Buffer;
}

export function multipart(parts: Part[]): { payload: Buffer; headers: Record<string, string> } {
  const boundary = '----kestrova-test-boundary';
  const chunks = parts.flatMap((part) => {
    const disposition = `form-data; name="${part.field}"${part.fileName === undefined ? '' : `; filename="${part.fileName}"`}`;
    const head = `--${boundary}\r\nContent-Disposition: ${disposition}\r\nContent-Type: ${part.type ?? 'application/octet-stream'}\r\n\r\n`;
    return [Buffer.from(head), part.bytes, Buffer.from('\r\n')];
  });
  return { payload: Buffer.concat([...chunks, Buffer.from(`--${boundary}--\r\n`)]), headers: { 'content-type': `multipart/form-data; boundary=${boundary}` } };
}

export function upload(service: Service, token: string, bytes: Buffer, fileName = 'capture.png', type = 'image/png'): Promise<LightMyRequestResponse> {
  const form = multipart([{ field: 'file', fileName, type, bytes }]);
  return service.app.inject({ method: 'POST', url: '/tickets/uploads', payload: form.payload, headers: { ...authHeader(token), ...form.headers } });
}
