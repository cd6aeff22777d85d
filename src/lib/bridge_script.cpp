#include "lib/bridge_script.hpp"

namespace kestrova::bridge {

std::string bridge_script(std::string_view key, std::string_view window_label) {
    // The key lives only in this closure. Built-ins are captured before any
    // page script can replace them.
    return R"JS((() => {
  'use strict';
  const key = )JS" + nlohmann::json(key).dump() + R"JS(;
  const label = )JS" + nlohmann::json(window_label).dump() + R"JS(;
  const handler = window.webkit.messageHandlers.)JS" + message_handler_name + R"JS(;
  const post = handler.postMessage.bind(handler);
  const stringify = JSON.stringify;
  const parse = JSON.parse;
  const define = Object.defineProperty;
  const freeze = Object.freeze;
  const callbacks = new Map();
  let nextId = 1;

  function transformCallback(callback, once) {
    const id = nextId++;
    callbacks.set(id, { callback, once: once === true });
    return id;
  }
  function unregisterCallback(id) {
    callbacks.delete(id);
  }
  function invoke(cmd, args) {
    const message = stringify({ key, cmd, args: args === undefined ? {} : args });
    return post(message).then((text) => {
      const reply = parse(text);
      if (reply.ok) return reply.value;
      throw reply.error;
    });
  }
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
