import { fireEvent, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { MarkdownView } from './MarkdownView';

const opened = vi.hoisted(() => vi.fn(() => Promise.resolve()));
vi.mock('../openExternalUrl', () => ({ openExternalUrl: opened }));

afterEach(() => opened.mockClear());

describe('MarkdownView', () => {
  it('gives repeated headings numbered ids, counted per document', () => {
    const text = '# Sanctions\n\ntexte\n\n## Sanctions\n\n### Délais & recours !';
    const { container } = render(
      <>
        <MarkdownView text={text} />
        <MarkdownView text="## Sanctions" />
      </>,
    );
    expect([...container.querySelectorAll('h1, h2, h3')].map((heading) => heading.id)).toEqual([
      'sanctions',
      'sanctions-1',
      'délais--recours-',
      'sanctions',
    ]);
  });

  it('drops raw HTML and renders the GitHub extensions', () => {
    const { container } = render(
      <MarkdownView text={'<script>alert(1)</script><b>gras</b>\n\n| a | b |\n|---|---|\n| 1 | 2 |\n\n~~barré~~\n\n- [x] fait'} />,
    );
    expect(container.querySelector('script, b')).toBeNull();
    expect(container.querySelector('table td')).toHaveTextContent('1');
    expect(container.querySelector('del')).toHaveTextContent('barré');
    expect(container.querySelector('input[type="checkbox"]')).toBeChecked();
  });

  it('scrolls to a percent-encoded anchor and hands other links to the system', () => {
    const { container } = render(<MarkdownView text={'## Règles générales\n\n[voir](#r%C3%A8gles-g%C3%A9n%C3%A9rales) [site](https://kestrova.example/)'} />);
    expect(container.querySelector('h2')).toHaveAttribute('id', 'règles-générales');
    const scroll = vi.fn();
    document.documentElement.scrollTo = scroll;
    fireEvent.click(screen.getByText('voir'));
    expect(scroll).toHaveBeenCalledWith(expect.objectContaining({ behavior: 'smooth' }));
    expect(opened).not.toHaveBeenCalled();
    fireEvent.click(screen.getByText('site'));
    expect(opened).toHaveBeenCalledWith('https://kestrova.example/');
  });
});
