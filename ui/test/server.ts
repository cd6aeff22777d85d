import { http, HttpResponse } from 'msw';
import { setupServer } from 'msw/node';
import { apiBaseUrl } from '../config/buildSettings';

/**
 * The network boundary of every test; handlers are added per test. The frame reads
 * the wallet and the notifications on every page, and the home the featured pack,
 * the packs and the latest notes, so quiet answers stand in for them unless a test
 * says otherwise: an unanswered call is a network failure, which the interface
 * takes for an outage of the service.
 */
export const server = setupServer(
  http.get(`${apiBaseUrl}/me/wallet`, () => HttpResponse.json({ balance: 0 })),
  http.get(`${apiBaseUrl}/notifications`, () => HttpResponse.json({ items: [], nextCursor: null, unreadCount: 0 })),
  http.get(`${apiBaseUrl}/shop/featured`, () => new HttpResponse(null, { status: 204 })),
  http.get(`${apiBaseUrl}/shop`, () => HttpResponse.json({ packs: [], servers: [] })),
  http.get(`${apiBaseUrl}/patch-notes`, () => HttpResponse.json({ items: [], total: 0, page: 1, pageSize: 8 })),
);
