/** The nearest ancestor that scrolls vertically, else the document's scroller. */
function scrollContainer(element: HTMLElement): HTMLElement {
  for (let node = element.parentElement; node; node = node.parentElement) {
    const overflow = getComputedStyle(node).overflowY;
    if ((overflow === 'auto' || overflow === 'scroll') && node.scrollHeight > node.clientHeight) return node;
  }
  return (document.scrollingElement as HTMLElement | null) ?? document.documentElement;
}

/**
 * Smoothly brings an element into view by scrolling its own scroll container
 * only: `scrollIntoView` would also shift clipped ancestors of the layout.
 */
export function scrollWithin(element: HTMLElement, block: 'start' | 'center' = 'start'): void {
  const container = scrollContainer(element);
  // Headings keep clear of sticky bars through their scroll margin.
  const offset = parseFloat(getComputedStyle(element).scrollMarginTop) || 0;
  const box = element.getBoundingClientRect();
  const frame = container.getBoundingClientRect();
  const top =
    block === 'start'
      ? container.scrollTop + box.top - frame.top - offset
      : container.scrollTop + box.top - frame.top - (container.clientHeight - box.height) / 2;
  container.scrollTo?.({ top: Math.max(0, top), behavior: 'smooth' });
}
