import '@testing-library/jest-dom/vitest';
import { cleanup, configure } from '@testing-library/react';
import { afterAll, afterEach, beforeAll, beforeEach } from 'vitest';
import { onlineManager } from '@tanstack/react-query';
import { serviceConnectivity } from '../api/client';
import { server } from './server';

// Screens of the whole app can take a few seconds to settle when the machine is busy.
configure({ asyncUtilTimeout: 5000 });

beforeAll(() => server.listen({ onUnhandledRequest: 'error' }));
// The launcher's window opens at 1500 × 900; tests that need another size set it themselves.
beforeEach(() => {
  window.innerWidth = 1500;
  window.innerHeight = 900;
});
afterEach(() => {
  serviceConnectivity.stop();
  onlineManager.setOnline(true);
  server.resetHandlers();
  cleanup();
  localStorage.clear();
});
afterAll(() => server.close());
