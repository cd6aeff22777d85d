/// <reference types="vitest/config" />
import { defineConfig } from 'vite';
import react from '@vitejs/plugin-react';
import tailwindcss from '@tailwindcss/vite';
import { readFileSync } from 'node:fs';
import type { Plugin } from 'vite';
import { canvasColour, paintEntryDocument } from './shell/theme/canvasColour';
import { prepaintSignIn } from './session/prepaint/prepaintPlugin';

// The entry document is dark from its first frame, in the theme's own colour.
function entryBackground(): Plugin {
  return {
    name: 'kestrova-entry-background',
    transformIndexHtml: {
      order: 'pre',
      handler: (html) => paintEntryDocument(html, canvasColour(readFileSync(new URL('./styles.css', import.meta.url), 'utf8'))),
    },
  };
}

// The native build hands its settings (API base URL, update feed, image host…)
// through a generated .env folder so both sides read the same values.
const envDir = process.env.KESTROVA_UI_ENV_DIR ?? '../build/dev/ui-env';
const outDir = process.env.KESTROVA_UI_OUT_DIR ?? 'dist';

export default defineConfig({
  plugins: [entryBackground(), react(), tailwindcss(), prepaintSignIn(envDir)],
  envDir,
  server: { port: 1420, strictPort: true, host: 'localhost' },
  build: {
    outDir,
    emptyOutDir: true,
    assetsInlineLimit: 0,
    chunkSizeWarningLimit: 4096,
    target: 'es2022',
    // The launcher embeds exactly one script and one style sheet.
    rolldownOptions: { output: { codeSplitting: false } },
  },
  test: {
    environment: 'jsdom',
    globals: true,
    include: ['**/*.test.{ts,tsx}'],
    setupFiles: ['./test/setup.ts'],
    // Whole-app renders take seconds on a busy two-core machine; a slow test is not a failing one.
    testTimeout: 20_000,
    exclude: ['node_modules/**', 'dist/**', '.cache/**'],
  },
});
