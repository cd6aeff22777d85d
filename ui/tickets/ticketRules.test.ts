import { describe, expect, it, vi } from 'vitest';
import { ApiError } from '../api/apiError';
import { queuePath } from '../staff/staffTicketApi';
import { uploadChosen } from './attachments';
import { canSubmitTicket } from './newTicketForm';
import { parseEvent, type TicketCategory, type TicketSummary, type TicketUpload } from './records';
import { cutSubject, shownTracking, trackingBody } from './tracking';

const category = (isWhitelist: boolean): TicketCategory => ({ id: 'c', slug: 'c', name: 'Cat', description: null, isWhitelist });

describe('ticket rules', () => {
  it.each([
    ['assigned:Camille: la douane', { kind: 'assigned', assignee: 'Camille: la douane' }],
    ['status:RESOLVED', { kind: 'status', status: 'RESOLVED' }],
    ['unassigned', { kind: 'unassigned' }],
    ['auto:closed', { kind: 'autoClosed' }],
    ['merged:42', { kind: 'autoClosed' }],
  ])('reads the event %s', (event, expected) => {
    expect(parseEvent(event)).toEqual(expected);
  });

  it.each([
    ['no category', { category: null, serverId: 's', subject: 'Sujet ok', message: 'Un message assez long' }, false, false],
    ['whitelist without server', { category: category(true), serverId: '', subject: 'Sujet ok', message: 'Un message assez long' }, false, false],
    ['whitelist with server', { category: category(true), serverId: 's', subject: 'Sujet ok', message: 'Un message assez long' }, false, true],
    ['other category without server', { category: category(false), serverId: '', subject: 'Sujet ok', message: 'Un message assez long' }, false, true],
    ['four characters and spaces', { category: category(false), serverId: '', subject: '   abcd   ', message: 'Un message assez long' }, false, false],
    ['message of nine once trimmed', { category: category(false), serverId: '', subject: 'Sujet ok', message: '  123456789  ' }, false, false],
    ['an upload running', { category: category(false), serverId: '', subject: 'Sujet ok', message: 'Un message assez long' }, true, false],
  ])('submit with %s: %s', (_name, draft, busy, expected) => {
    expect(canSubmitTicket(draft, busy)).toBe(expected);
  });

  it.each([
    ['todo', '/staff/tickets?pageSize=50&status=active'],
    ['mine', '/staff/tickets?pageSize=50&status=active&assignee=me'],
    ['all', '/staff/tickets?pageSize=50'],
  ] as const)('asks the %s queue with %s', (filter, path) => {
    expect(queuePath(filter)).toBe(path);
  });

  it('builds a tracking request and cuts its subject to 120 characters', () => {
    const technique = 'x'.repeat(130);
    expect(cutSubject(`Suivi ${technique}`)).toHaveLength(120);
    const labels = { character: 'Nom du personnage :', village: 'Village :', technique: 'Technique :' };
    expect(trackingBody({ character: ' Aiko ', village: 'Heart', technique: ' feu ', description: '  ' }, labels)).toBe(
      '**Nom du personnage :** Aiko\n**Village :** Heart\n**Technique :** feu',
    );
    expect(trackingBody({ character: 'Aiko', village: 'Spade', technique: 'feu', description: ' Une boule. ' }, labels)).toBe(
      '**Nom du personnage :** Aiko\n**Village :** Spade\n**Technique :** feu\n\nUne boule.',
    );
  });

  it('shows tracking tickets of no server or the active one, matching the search', () => {
    const ticket = (id: string, slug: string, serverId: string | null, subject: string) =>
      ({ id, subject, status: 'OPEN', category: { ...category(false), slug }, server: serverId === null ? null : { id: serverId, name: serverId, slug: serverId } }) as TicketSummary;
    const tickets = [
      ticket('a', 'suivi', 's1', 'Suivi Katon'),
      ticket('b', 'suivi', null, 'Suivi Suiton'),
      ticket('c', 'suivi', 's2', 'Suivi Katon bis'),
      ticket('d', 'bug', 's1', 'Katon qui plante'),
    ];
    expect(shownTracking(tickets, 's1', '').map((t) => t.id)).toEqual(['a', 'b']);
    expect(shownTracking(tickets, 's1', '  KATON ').map((t) => t.id)).toEqual(['a']);
  });
});

describe('attachment uploads', () => {
  const answer = (name: string): TicketUpload => ({ key: name, url: `http://x/${name}`, fileName: name, mimeType: 'image/png', sizeBytes: 1 });
  const files = (count: number) => Array.from({ length: count }, (_, i) => new File(['x'], `f${i}.png`, { type: 'image/png' }));

  it('uploads only what fits beside the images already attached, in order, and says so once', async () => {
    const upload = vi.fn(async (file: File) => answer(file.name));
    const append = vi.fn();
    const tooMany = vi.fn();
    await uploadChosen(files(6), 1, { upload, append, tooMany, failed: vi.fn() });
    expect(upload.mock.calls.map(([file]) => file.name)).toEqual(['f0.png', 'f1.png', 'f2.png']);
    expect(append.mock.calls.map(([a]) => a.key)).toEqual(['f0.png', 'f1.png', 'f2.png']);
    expect(tooMany).toHaveBeenCalledTimes(1);
  });

  it('stops at the first failure and keeps what was attached before it', async () => {
    const upload = vi.fn(async (file: File) => {
      if (file.name === 'f1.png') throw new ApiError(415, 'unsupported_media_type', 'Pas une image.');
      return answer(file.name);
    });
    const append = vi.fn();
    const failed = vi.fn();
    await uploadChosen(files(3), 0, { upload, append, tooMany: vi.fn(), failed });
    expect(append.mock.calls.map(([a]) => a.key)).toEqual(['f0.png']);
    expect(upload).toHaveBeenCalledTimes(2);
    expect(failed).toHaveBeenCalledWith('Pas une image.');
  });
});
