// Payment pages send the browser back to kestrova://shop/orders/{id}; the shell hands
// that URL over when the launcher starts with it and whenever a second launch forwards it.

const orderLinkPrefix = 'kestrova://shop/orders/';
const orderLinkPattern = /^kestrova:\/\/shop\/orders\/([\w-]+)(?=$|[/?#])/;

export type OrderLink = { kind: 'order'; id: string } | { kind: 'malformed' };

/** The order a deep link names; a link of another form is none of this listener's business (null). */
export function readOrderLink(url: string): OrderLink | null {
  if (!url.startsWith(orderLinkPrefix)) return null;
  const match = orderLinkPattern.exec(url);
  return match?.[1] ? { kind: 'order', id: match[1] } : { kind: 'malformed' };
}

/** What the inbox needs of the shell: the pending deep links and the new ones. */
export interface DeepLinkSource {
  current(): Promise<unknown>;
  /** Calls `handle` with each new list of links; resolves with the function that stops it. */
  subscribe(handle: (urls: unknown) => void): Promise<() => void>;
}

export interface OrderLinkInbox {
  /** Listens from the start of the process, before anyone is signed in. */
  start(): void;
  /** Hands over the links that came before, then each new one; returns the function that stops it. */
  deliverTo(handler: (link: OrderLink) => void): () => void;
}

/**
 * Keeps the order links that arrive while nobody can open them (at start, during
 * sign-in) until the signed-in frame asks for them; each link is delivered once.
 */
export function createOrderLinkInbox(source: DeepLinkSource): OrderLinkInbox {
  const waiting: OrderLink[] = [];
  let handler: ((link: OrderLink) => void) | null = null;
  let started = false;

  const receive = (urls: unknown) => {
    if (!Array.isArray(urls)) return;
    for (const url of urls) {
      const link = typeof url === 'string' ? readOrderLink(url) : null;
      if (link === null) continue;
      if (handler) handler(link);
      else waiting.push(link);
    }
  };

  return {
    start() {
      if (started) return;
      started = true;
      source.current().then(receive, () => undefined);
      source.subscribe(receive).catch(() => undefined);
    },
    deliverTo(next) {
      handler = next;
      for (const link of waiting.splice(0)) next(link);
      return () => {
        if (handler === next) handler = null;
      };
    },
  };
}
