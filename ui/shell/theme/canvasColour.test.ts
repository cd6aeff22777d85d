import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { canvasColour, canvasPlaceholder, paintEntryDocument } from './canvasColour';

describe('the background colour painted before the interface', () => {
  it.each([
    ['the default theme, before another theme', '@theme { --color-canvas: #0b0d12; }\n[data-theme=x] { --color-canvas: #0a0707; }', '#0b0d12'],
    ['without a space after the colon', '--color-canvas:#ABCDEF;', '#ABCDEF'],
  ])('reads %s', (_, css, colour) => {
    expect(canvasColour(css)).toBe(colour);
  });

  it.each([
    ['no token', 'body { background: black; }'],
    ['a colour that is not #rrggbb', '--color-canvas: rgb(0 0 0);'],
    ['a similar token', '--color-canvas-raised: #111111;'],
  ])('refuses %s', (_, css) => {
    expect(() => canvasColour(css)).toThrow(/--color-canvas/);
  });

  it('is the one the style sheet gives the body, and the entry document takes it', () => {
    const styles = readFileSync(join(__dirname, '../../styles.css'), 'utf8');
    const html = readFileSync(join(__dirname, '../../index.html'), 'utf8');
    expect(styles).toMatch(/body\s*{[^}]*background:\s*var\(--color-canvas\)/);
    const painted = paintEntryDocument(html, canvasColour(styles));
    expect(painted).not.toContain(canvasPlaceholder);
    expect(painted).toMatch(new RegExp(`<html[^>]*style="background:\\s*${canvasColour(styles)}`));
  });

  it('refuses an entry document without the placeholder', () => {
    expect(() => paintEntryDocument('<html></html>', '#000000')).toThrow(canvasPlaceholder);
  });
});
