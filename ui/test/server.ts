import { http, HttpResponse } from 'msw';
import { setupServer } from 'msw/node';
import { apiBaseUrl } from '../config/buildSettings';

/**
 * The network boundary of every test; handlers are added per test. The frame's
 * header always reads the wallet, so an empty one answers unless a test says otherwise.
 */
export const server = setupServer(http.get(`${apiBaseUrl}/me/wallet`, () => HttpResponse.json({ balance: 0, revision: 0 })));
