import type { ComponentProps, MouseEvent } from 'react';
import ReactMarkdown, { type Components } from 'react-markdown';
import rehypeSlug from 'rehype-slug';
import remarkGfm from 'remark-gfm';
import { openExternalUrl } from '../openExternalUrl';
import { scrollWithin } from './scrollWithin';

/** The element a "#…" link points at; ids are compared after percent-decoding. */
export function anchorTarget(href: string, root: Document = document): HTMLElement | null {
  let id = href.slice(1);
  try {
    id = decodeURIComponent(id);
  } catch {
    // A stray "%" is taken literally.
  }
  return root.getElementById(id);
}

function MarkdownLink({ href, children, node: _node, ...rest }: ComponentProps<'a'> & { node?: unknown }) {
  function onClick(event: MouseEvent<HTMLAnchorElement>) {
    event.preventDefault();
    if (!href) return;
    if (href.startsWith('#')) {
      const target = anchorTarget(href);
      if (target) scrollWithin(target);
      return;
    }
    void openExternalUrl(href).catch(() => undefined);
  }
  return (
    <a
      {...rest}
      href={href}
      onClick={onClick}
      className="font-medium text-accent underline decoration-accent/40 underline-offset-2 transition-colors hover:decoration-accent"
    >
      {children}
    </a>
  );
}

const heading = 'scroll-mt-24 font-display font-semibold tracking-tight text-ink';

const components: Components = {
  a: MarkdownLink,
  h1: ({ node: _n, ...props }) => <h1 {...props} className={`${heading} mt-8 mb-3 text-2xl first:mt-0`} />,
  h2: ({ node: _n, ...props }) => <h2 {...props} className={`${heading} mt-7 mb-2.5 text-xl first:mt-0`} />,
  h3: ({ node: _n, ...props }) => <h3 {...props} className={`${heading} mt-6 mb-2 text-lg first:mt-0`} />,
  h4: ({ node: _n, ...props }) => <h4 {...props} className={`${heading} mt-5 mb-2 text-base first:mt-0`} />,
  h5: ({ node: _n, ...props }) => <h5 {...props} className={`${heading} mt-4 mb-1.5 text-sm first:mt-0`} />,
  h6: ({ node: _n, ...props }) => <h6 {...props} className={`${heading} mt-4 mb-1.5 text-sm text-ink-muted first:mt-0`} />,
  p: ({ node: _n, ...props }) => <p {...props} className="my-3 leading-relaxed first:mt-0 last:mb-0" />,
  ul: ({ node: _n, ...props }) => <ul {...props} className="my-3 list-disc space-y-1 pl-6 marker:text-ink-faint [&.contains-task-list]:list-none [&.contains-task-list]:pl-1" />,
  ol: ({ node: _n, ...props }) => <ol {...props} className="my-3 list-decimal space-y-1 pl-6 marker:text-ink-faint" />,
  li: ({ node: _n, ...props }) => <li {...props} className="leading-relaxed [&>input]:mr-2 [&>input]:accent-accent" />,
  blockquote: ({ node: _n, ...props }) => <blockquote {...props} className="my-4 border-l-2 border-accent/50 pl-4 text-ink-muted" />,
  hr: () => <hr className="my-6 border-line-strong" />,
  pre: ({ node: _n, ...props }) => <pre {...props} className="my-4 overflow-x-auto rounded-xl border border-line bg-black/30 p-4 text-[13px] leading-relaxed [&>code]:rounded-none [&>code]:bg-transparent [&>code]:p-0" />,
  code: ({ node: _n, className, ...props }) => (
    <code {...props} className={className ?? 'rounded bg-white/[0.07] px-1.5 py-0.5 text-[0.9em]'} />
  ),
  table: ({ node: _n, ...props }) => (
    <div className="my-4 overflow-x-auto rounded-xl border border-line">
      <table {...props} className="w-full border-collapse text-sm" />
    </div>
  ),
  th: ({ node: _n, ...props }) => <th {...props} className="border-b border-line bg-white/[0.03] px-3 py-2 text-left font-semibold" />,
  td: ({ node: _n, ...props }) => <td {...props} className="border-b border-line px-3 py-2 align-top [tr:last-child>&]:border-b-0" />,
  img: ({ node: _n, alt, ...props }) => <img {...props} alt={alt ?? ''} className="my-3 max-w-full rounded-xl" />,
};

/** Markdown from the community service: GitHub extensions, headings with ids, raw HTML dropped. */
export function MarkdownView({ text, className = '' }: { text: string; className?: string }) {
  return (
    <div className={`text-[14.5px] text-ink/90 ${className}`}>
      <ReactMarkdown remarkPlugins={[remarkGfm]} rehypePlugins={[rehypeSlug]} skipHtml components={components}>
        {text}
      </ReactMarkdown>
    </div>
  );
}
