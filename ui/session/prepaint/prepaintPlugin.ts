import { createServer, type Plugin } from 'vite';
import { fileURLToPath } from 'node:url';
import { prepaintNames, prepaintTemplateId } from './signInPrepaint';
import type { languages } from '../../i18n/translator';

type Renderer = {
  signInMarkup: (language: (typeof languages)[number]) => string;
  loadInterface: (...args: unknown[]) => void;
};

const moduleScript = /\s*<script type="module" crossorigin src="([^"]+)"><\/script>/;
const emptyRoot = '<div id="root"></div>';

/**
 * Writes the static sign-in screen into the entry document, French and English,
 * rendered from the interface's own components so that the two never differ,
 * and replaces the module script tag with the inline script that chooses what
 * to show and loads the interface (marked: the shell's content policy admits
 * only marked inline scripts, by their digest).
 */
export function prepaintSignIn(envDir: string): Plugin {
  return {
    name: 'kestrova-prepaint-sign-in',
    apply: 'build',
    transformIndexHtml: {
      order: 'post',
      async handler(html, context) {
        const script = moduleScript.exec(html);
        if (!script?.[1]) throw new Error('the entry document has no module script');
        if (!html.includes(emptyRoot)) throw new Error('the entry document has no empty #root');
        const renderer = await loadRenderer(envDir);
        // The render names the source files of its pictures; the page asks for the built ones.
        const builtUrls = Object.values(context.bundle ?? {}).flatMap((output) =>
          output.type === 'asset' ? output.originalFileNames.map((name) => [`/${name}`, `/${output.fileName}`] as const) : [],
        );
        const markup = (language: (typeof languages)[number]) =>
          builtUrls.reduce((text, [source, built]) => text.replaceAll(source, built), renderer.signInMarkup(language));
        const templates = (['fr', 'en'] as const)
          .map((language) => `<template id="${prepaintTemplateId(language)}">${markup(language)}</template>`)
          .join('');
        const loader = `(${renderer.loadInterface.toString()})(${JSON.stringify(script[1])}, ${JSON.stringify(prepaintNames)});`;
        return html
          .replace(script[0], '')
          .replace(emptyRoot, `${templates}\n    ${emptyRoot}\n    <script data-startup>${loader}</script>`);
      },
    },
  };
}

async function loadRenderer(envDir: string): Promise<Renderer> {
  const server = await createServer({
    configFile: false,
    root: fileURLToPath(new URL('../..', import.meta.url)),
    envDir,
    logLevel: 'error',
    appType: 'custom',
    server: { middlewareMode: true, hmr: false, ws: false },
    optimizeDeps: { noDiscovery: true, include: [] },
  });
  try {
    return (await server.ssrLoadModule('/session/prepaint/signInMarkup.tsx')) as Renderer;
  } finally {
    await server.close();
  }
}
