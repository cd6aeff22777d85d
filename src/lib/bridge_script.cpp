/*
 * Builds the JavaScript injected into the interface: the relay script, the page script and one
 * delivery script per batch. Every native string is spliced in through js_string, so keys, labels
 * and event names arrive as quoted literals, not as code. Page and relay meet only through the two
 * DOM events. The page dispatches [id, cmd, args] as JSON text. The relay adds the key, sends the
 * call and answers with [id, replyText], which the page matches against its pending map.
 */
#include "lib/bridge_script.hpp"

namespace kestrova::bridge {

namespace {

// Page and relay meet through DOM events on the document: their string
// details cross between script worlds.
constexpr const char* call_event = "kestrova-call";
constexpr const char* reply_event = "kestrova-reply";

// Dumping a JSON string gives a double-quoted, escaped literal that is also a valid JavaScript
// string; for example a"b becomes "a\"b".
std::string js_string(std::string_view text) { return nlohmann::json(text).dump(); }

} // namespace

// A call whose detail is not a string, does not parse, or has no safe-integer id is dropped with
// no reply, so its promise on the page never settles. A transport rejection is wrapped as {ok:
// false, error}, the shape the page's reply listener reads.
std::string relay_script(std::string_view key, std::string_view transport) {
    return R"JS((() => {
  'use strict';
  const key = )JS" + js_string(key) + R"JS(;
)JS" + std::string(transport) + R"JS(
  document.addEventListener()JS" + js_string(call_event) + R"JS(, (event) => {
    const detail = event.detail;
    if (typeof detail !== 'string') return;
    let call;
    try { call = JSON.parse(detail); } catch (error) { return; }
    if (!Array.isArray(call) || !Number.isSafeInteger(call[0])) return;
    const [id, cmd, args] = call;
    const answer = (text) => document.dispatchEvent(
      new CustomEvent()JS" + js_string(reply_event) + R"JS(, { detail: JSON.stringify([id, text]) }));
    send(JSON.stringify({ key, cmd, args })).then(
      answer, (error) => answer(JSON.stringify({ ok: false, error: String(error) })));
  });
})();
)JS";
}

// Call ids and callback ids use separate counters starting at 1. Undefined args are sent as {}. A
// stringify failure, such as cyclic args, rejects before anything is pending. The bridge object is
// frozen and defined non-writable and non-configurable, so later page scripts cannot swap invoke
// or deliver.
std::string page_script(std::string_view window_label) {
    // Built-ins are captured before any page script can replace them.
    return R"JS((() => {
  'use strict';
  const label = )JS" + js_string(window_label) + R"JS(;
  const stringify = JSON.stringify;
  const parse = JSON.parse;
  const define = Object.defineProperty;
  const freeze = Object.freeze;
  const CallEvent = CustomEvent;
  const dispatch = EventTarget.prototype.dispatchEvent.bind(document);
  const callbacks = new Map();
  const pending = new Map();
  let nextId = 1;
  let nextCall = 1;

  function transformCallback(callback, once) {
    const id = nextId++;
    callbacks.set(id, { callback, once: once === true });
    return id;
  }
  function unregisterCallback(id) {
    callbacks.delete(id);
  }
  function invoke(cmd, args) {
    return new Promise((resolve, reject) => {
      const id = nextCall++;
      let text;
      try {
        text = stringify([id, cmd, args === undefined ? {} : args]);
      } catch (error) {
        return reject(String(error));
      }
      pending.set(id, { resolve, reject });
      dispatch(new CallEvent()JS" + js_string(call_event) + R"JS(, { detail: text }));
    });
  }
  document.addEventListener()JS" + js_string(reply_event) + R"JS(, (event) => {
    const detail = event.detail;
    if (typeof detail !== 'string') return;
    const [id, text] = parse(detail);
    const entry = pending.get(id);
    if (!entry) return;
    pending.delete(id);
    const reply = parse(text);
    if (reply.ok) entry.resolve(reply.value);
    else entry.reject(reply.error);
  });
  function deliver(batch) {
    for (const [id, payload] of batch) {
      const entry = callbacks.get(id);
      if (!entry) continue;
      if (entry.once) callbacks.delete(id);
      try {
        entry.callback(payload);
      } catch (error) {
        setTimeout(() => { throw error; });
      }
    }
  }

  define(window, '__KESTROVA_BRIDGE__', {
    value: freeze({ invoke, transformCallback, unregisterCallback, windowLabel: label }),
    writable: false, configurable: false, enumerable: false,
  });
  define(window, '__KESTROVA_DELIVER__', { value: deliver, writable: false, configurable: false, enumerable: false });

  // Drag regions move the window on a primary-button press.
  window.addEventListener('mousedown', (event) => {
    if (event.button !== 0 || event.detail > 1) return;
    const target = event.target;
    if (!(target instanceof Element)) return;
    if (!target.closest('[data-kestrova-drag-region]')) return;
    if (target.closest('button, a, input, textarea, select, [role="button"], [data-kestrova-no-drag]')) return;
    event.preventDefault();
    invoke('window:start-dragging', {}).catch(() => {});
  }, true);

  // Links meant for a new tab (or clicked with Ctrl/Shift) go to the system's handler.
  window.addEventListener('click', (event) => {
    if (event.defaultPrevented || event.button !== 0 || event.metaKey || event.altKey) return;
    const target = event.target;
    if (!(target instanceof Element)) return;
    const link = target.closest('a[href]');
    if (!link) return;
    const newTab = link.target === '_blank' || event.ctrlKey || event.shiftKey;
    if (!newTab) return;
    const url = new URL(link.href, window.location.href);
    if (!['http:', 'https:', 'mailto:', 'tel:'].includes(url.protocol)) return;
    event.preventDefault();
    invoke('opener:open-url', { url: url.href }).catch(() => {});
  }, true);
})();
)JS";
}

// Entries keep the batch's order as [id, payload]. On the page, deliver skips ids with no callback
// and removes a once-callback before calling it. It rethrows a callback's error from a timer, so
// the rest of the batch still runs. The guard makes the script do nothing on a page without the
// page script.
std::string delivery_script(const std::vector<std::pair<std::uint64_t, nlohmann::ordered_json>>& batch) {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const auto& [id, payload] : batch) {
        list.push_back(nlohmann::ordered_json::array({id, payload}));
    }
    // error_handler replace: a stray invalid UTF-8 byte must not throw.
    return "window.__KESTROVA_DELIVER__ && window.__KESTROVA_DELIVER__(" +
           list.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + ");";
}

} // namespace kestrova::bridge
