import GithubSlugger from 'github-slugger';

export interface TocEntry {
  id: string;
  text: string;
  level: 1 | 2 | 3;
}

const fence = /^\s*(```|~~~)/;
const atxHeading = /^ {0,3}(#{1,6})(?:[ \t]+(.*?))?(?:[ \t]+#+)?[ \t]*$/;

/** Heading text as it reads once rendered: links and images by their label, emphasis marks gone. */
export function plainHeadingText(source: string): string {
  return source
    .replace(/!?\[([^\]]*)\]\([^)]*\)/g, '$1')
    .replace(/!?\[([^\]]*)\]\[[^\]]*\]/g, '$1')
    .replace(/[*_`~]/g, '')
    .trim();
}

/**
 * Headings of levels 1 to 3, outside fenced blocks, with the ids the Markdown
 * view gives them. Deeper headings are slugged too (not listed) so repeated
 * titles get the same suffix as on the page.
 */
export function tableOfContents(markdown: string): TocEntry[] {
  const slugger = new GithubSlugger();
  const entries: TocEntry[] = [];
  let inFence = false;
  for (const line of markdown.split(/\r?\n/)) {
    if (fence.test(line)) {
      inFence = !inFence;
      continue;
    }
    if (inFence) continue;
    const match = atxHeading.exec(line);
    if (!match) continue;
    const level = (match[1] as string).length;
    const text = plainHeadingText(match[2] ?? '');
    const id = slugger.slug(text);
    if (level <= 3) entries.push({ id, text, level: level as 1 | 2 | 3 });
  }
  return entries;
}

/**
 * The document without its opening heading when that heading repeats the title
 * the page already shows above it. Anything before it other than blank lines
 * means it is not a title, and it stays.
 */
export function withoutRepeatedTitle(markdown: string, title: string): string {
  const lines = markdown.split(/\r?\n/);
  const first = lines.findIndex((line) => line.trim() !== '');
  if (first < 0) return markdown;
  const match = atxHeading.exec(lines[first] as string);
  if (!match || (match[1] as string).length > 2) return markdown;
  const same = (text: string) => text.normalize('NFC').trim().toLocaleLowerCase('fr');
  if (same(plainHeadingText(match[2] ?? '')) !== same(title)) return markdown;
  return lines.slice(first + 1).join('\n').replace(/^\s*\n/, '');
}
