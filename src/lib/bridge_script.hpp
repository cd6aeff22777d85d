// The script injected at document start into the interface's page: it defines
// the bridge object the interface calls, and the entry native code delivers to.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kestrova::bridge {

inline constexpr const char* message_handler_name = "kestrova";

std::string bridge_script(std::string_view key, std::string_view window_label);

// One script that hands a batch of payloads to their page callbacks, in order.
std::string delivery_script(const std::vector<std::pair<std::uint64_t, nlohmann::ordered_json>>& batch);

} // namespace kestrova::bridge
