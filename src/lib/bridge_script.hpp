// The scripts injected at document start into the interface's top frame. The
// page's script defines the bridge object the interface calls and the entry
// native code delivers to; it holds no key. The relay runs in a script world of
// its own, which page scripts cannot reach or hook: it alone holds the key and
// the message handler (registered for that world only, so no other frame or
// world can post), and it relays the page's calls.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kestrova::bridge {

inline constexpr const char* message_handler_name = "kestrova";
inline constexpr const char* relay_world_name = "kestrova-bridge";

std::string page_script(std::string_view window_label);
// `transport` is the web view's own part: script defining `send(text)`, which
// posts a call's text to native code and returns a promise of the reply text.
std::string relay_script(std::string_view key, std::string_view transport);

// One script that hands a batch of payloads to their page callbacks, in order.
std::string delivery_script(const std::vector<std::pair<std::uint64_t, nlohmann::ordered_json>>& batch);

} // namespace kestrova::bridge
