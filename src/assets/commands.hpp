// The six asset commands as the command bridge calls them. Results and
// progress events are ordered JSON: `phase` first, SyncResult keys in order.
#pragma once

#include "assets/request.hpp"
#include "assets/state.hpp"
#include "common/result.hpp"

#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace kestrova::assets {

using Json = nlohmann::ordered_json;

// Decodes the `request` argument; the error is the decoder's reason
// ("missing field `pack`", "invalid type: integer `5`, expected a string").
kestrova::Result<SyncRequest, std::string> parse_sync_request(const nlohmann::json& value);
kestrova::Result<SyncRequest, std::string> parse_sync_request(const nlohmann::ordered_json& value);

// Receives each progress event; thread-safe, may be called from any thread.
using Emitter = std::function<void(const Json& progressEvent)>;

// Each returns the JSON result, or the AssetError text ("code: message").
kestrova::Result<Json, std::string> assets_sync(AssetsState& state, const SyncRequest& request, Emitter onEvent);
Json assets_cancel(AssetsState& state);
Json assets_game_dir(const std::optional<std::string>& custom);
Json assets_check_game_dir(const std::string& path);
kestrova::Result<Json, std::string> assets_installed_version(const std::string& serverId, const std::string& pack,
                                                             const std::optional<std::string>& gameDir);
kestrova::Result<Json, std::string> assets_clear_indexes();

// The same commands against an explicit context (tests, the command-line tool).
Json game_dir_json(const AssetsContext& context, const std::optional<std::string>& custom);
kestrova::Result<Json, std::string> installed_version_json(const AssetsContext& context, const std::string& serverId,
                                                           const std::string& pack,
                                                           const std::optional<std::string>& gameDir);
kestrova::Result<Json, std::string> clear_indexes_json(const AssetsContext& context);

} // namespace kestrova::assets
