import { setupServer } from 'msw/node';

/** The network boundary of every test; handlers are added per test. */
export const server = setupServer();
