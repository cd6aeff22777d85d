/**
 * The interface's background colour as the style sheet's theme token declares
 * it (the default theme's, the first declaration). The entry document and the
 * native window paint it before the interface's first frame.
 */
export function canvasColour(styles: string): string {
  const match = /--color-canvas:\s*(#[0-9a-fA-F]{6});/.exec(styles);
  if (!match?.[1]) throw new Error('the style sheet declares no --color-canvas as #rrggbb');
  return match[1];
}

/** The entry document with its placeholder replaced by the colour. */
export function paintEntryDocument(html: string, colour: string): string {
  if (!html.includes(canvasPlaceholder)) throw new Error(`index.html has no ${canvasPlaceholder}`);
  return html.replaceAll(canvasPlaceholder, colour);
}

export const canvasPlaceholder = '%KESTROVA_CANVAS%';
