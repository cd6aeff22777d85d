/*
 * Adapts the asset engine to the command bridge: requests are decoded from either JSON flavour, a
 * sync takes the state's run slot and reports progress through a guarded emitter, and the
 * remaining commands answer a JSON value or null. Failures of the engine come back as the
 * AssetError text and never as an exception from these functions.
 */
#include "assets/commands.hpp"

#include "assets/discovery.hpp"
#include "assets/engine.hpp"
#include "assets/index.hpp"
#include "common/json_decode.hpp"
#include "platform/files.hpp"

namespace kestrova::assets {

namespace {

namespace jd = kestrova::json_decode;

// One body serves both nlohmann::json and ordered_json; each value is copied into nlohmann::json
// because the decode helpers take that type.
template <typename JsonValue>
kestrova::Result<SyncRequest, std::string> decode_request(const JsonValue& value) {
    if (!value.is_object()) {
        return kestrova::fail(jd::invalid_type(nlohmann::json(value), "struct SyncRequest"));
    }
    SyncRequest request;
    // Checked in this order, so with several fields missing the error names the first one in the
    // list, e.g. "serverId" before "pack".
    const std::pair<const char*, std::string*> required[] = {
        {"serverId", &request.serverId}, {"pack", &request.pack},
        {"manifestUrl", &request.manifestUrl}, {"apiToken", &request.apiToken},
        {"baseUrl", &request.baseUrl}, {"downloadToken", &request.downloadToken},
    };
    for (const auto& [key, target] : required) {
        const auto found = value.find(key);
        if (found == value.end()) {
            return kestrova::fail(jd::missing_field(key));
        }
        // A present field of the wrong type fails with the decoder's reason rather than being
        // skipped.
        auto text = jd::as_string(nlohmann::json(*found));
        if (!text) {
            return kestrova::fail(std::move(text.error()));
        }
        *target = std::move(text).value();
    }
    // gameDir may be absent or null; the request keeps whatever as_optional_string gives for it.
    if (const auto found = value.find("gameDir"); found != value.end()) {
        auto gameDir = jd::as_optional_string(nlohmann::json(*found));
        if (!gameDir) {
            return kestrova::fail(std::move(gameDir.error()));
        }
        request.gameDir = std::move(gameDir).value();
    }
    if (const auto found = value.find("dryRun"); found != value.end()) {
        auto dryRun = jd::as_optional_bool(nlohmann::json(*found));
        if (!dryRun) {
            return kestrova::fail(std::move(dryRun.error()));
        }
        // An absent, null or false dryRun all give false.
        request.dryRun = dryRun->value_or(false);
    }
    return request;
}

} // namespace

kestrova::Result<SyncRequest, std::string> parse_sync_request(const nlohmann::json& value) {
    return decode_request(value);
}

kestrova::Result<SyncRequest, std::string> parse_sync_request(const nlohmann::ordered_json& value) {
    return decode_request(value);
}

kestrova::Result<Json, std::string> assets_sync(AssetsState& state, const SyncRequest& request, Emitter onEvent) {
    // Only one sync runs at a time per state: a second caller gets the busy error at once instead
    // of waiting.
    RunSlot slot(state);
    if (!slot.held()) {
        return kestrova::fail(error_text(code::busy, message::busy));
    }
    // Taken before the run so that assets_cancel on another thread can set the flag this run
    // reads.
    const auto cancel = state.cancel_flag();
    // The emitter owns the callback; an empty Emitter turns every event into a no-op.
    const ProgressSink emit = [onEvent = std::move(onEvent)](const AssetProgress& event) {
        if (!onEvent) {
            return;
        }
        // Progress never makes a run fail: a send that throws is dropped.
        try {
            onEvent(progress_json(event));
        } catch (...) {
        }
    };
    auto outcome = run_sync(state.context(), request, emit, *cancel);
    // The engine's error becomes its "code: message" text for the bridge.
    if (!outcome) {
        return kestrova::fail(outcome.error().text());
    }
    return sync_result_json(*outcome);
}

Json assets_cancel(AssetsState& state) {
    state.request_cancel();
    return nullptr;
}

Json game_dir_json(const AssetsContext& context, const std::optional<std::string>& custom) {
    const auto found = find_game_dir(custom, context.steamPath);
    if (!found) {
        return nullptr;
    }
    // Paths are bytes here; the interface gets text.
    return lossy_utf8(files::utf8_text(*found));
}

Json assets_game_dir(const std::optional<std::string>& custom) {
    return game_dir_json(AssetsContext::from_environment(), custom);
}

Json assets_check_game_dir(const std::string& path) { return is_game_dir(path); }

kestrova::Result<Json, std::string> installed_version_json(const AssetsContext& context, const std::string& serverId,
                                                           const std::string& pack,
                                                           const std::optional<std::string>& gameDir) {
    auto version = installed_version(context, serverId, pack, gameDir);
    if (!version) {
        return kestrova::fail(version.error().text());
    }
    // The inner optional distinguishes no installed version, answered as JSON null, from a failed
    // lookup.
    return *version ? Json(**version) : Json(nullptr);
}

kestrova::Result<Json, std::string> assets_installed_version(const std::string& serverId, const std::string& pack,
                                                             const std::optional<std::string>& gameDir) {
    return installed_version_json(AssetsContext::from_environment(), serverId, pack, gameDir);
}

kestrova::Result<Json, std::string> clear_indexes_json(const AssetsContext& context) {
    if (auto cleared = clear_indexes(context); !cleared) {
        return kestrova::fail(cleared.error().text());
    }
    // Success carries no value, so the bridge gets null.
    return Json(nullptr);
}

kestrova::Result<Json, std::string> assets_clear_indexes() {
    return clear_indexes_json(AssetsContext::from_environment());
}

} // namespace kestrova::assets
