// The frame and the data layer know no feature: only this folder puts them together.
import { readdirSync, readFileSync } from 'node:fs';
import { dirname, join, relative, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { describe, expect, it } from 'vitest';

const uiRoot = dirname(dirname(fileURLToPath(import.meta.url)));

/** Each lower layer and the top-level folders it may import from; every other folder is a feature. */
const allowedByLayer: Record<string, readonly string[]> = {
  shell: ['shell', 'api', 'config', 'i18n', 'settings', 'test'],
  realtime: ['realtime', 'api', 'config', 'test'],
  api: ['api', 'config', 'test'],
};

const importPattern = /(?:\bfrom|\bimport)\s*\(?\s*['"]([^'"]+)['"]/g;

/** The imports of a file (path relative to ui/) that reach a top-level folder outside `allowed`. */
function forbiddenImports(file: string, source: string, allowed: readonly string[]): string[] {
  return [...source.matchAll(importPattern)]
    .map((match) => match[1] ?? '')
    .filter((specifier) => specifier.startsWith('.'))
    .filter((specifier) => {
      const target = relative(uiRoot, resolve(uiRoot, dirname(file), specifier));
      const folder = target.split(/[\\/]/)[0] ?? '';
      return target.startsWith('..') || !allowed.includes(folder);
    })
    .map((specifier) => `${file}: ${specifier}`);
}

function sourceFiles(folder: string): string[] {
  return readdirSync(join(uiRoot, folder), { recursive: true, encoding: 'utf8' })
    .filter((name) => /\.tsx?$/.test(name))
    .map((name) => join(folder, name));
}

describe('layering', () => {
  it.each([
    ['shell/layout/Sidebar.tsx', "import { SyncPanel } from '../../servers/SyncPanel';", 'shell', ['shell/layout/Sidebar.tsx: ../../servers/SyncPanel']],
    ['shell/RootLayout.tsx', "const page = import('../rules/RulesPage');", 'shell', ['shell/RootLayout.tsx: ../rules/RulesPage']],
    ['realtime/x.ts', "export { insertNotification } from '../notifications/notificationCache';", 'realtime', ['realtime/x.ts: ../notifications/notificationCache']],
    ['api/client.ts', "import '../main';\nimport { x } from './decode';", 'api', ['api/client.ts: ../main']],
    ['shell/AppRoot.tsx', "import { i18n } from '../i18n/translator';\nimport { x } from 'react';", 'shell', []],
  ])('finds what %s reaches outside its layer', (file, source, layer, expected) => {
    expect(forbiddenImports(file, source, allowedByLayer[layer] ?? [])).toEqual(expected);
  });

  it.each(Object.keys(allowedByLayer))('%s imports no feature', (layer) => {
    const files = sourceFiles(layer);
    expect(files.length).toBeGreaterThan(0);
    const found = files.flatMap((file) => forbiddenImports(file, readFileSync(join(uiRoot, file), 'utf8'), allowedByLayer[layer] ?? []));
    expect(found).toEqual([]);
  });
});
