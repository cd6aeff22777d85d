/*
 * Builds the synchroniser's context on Linux: the local data folder, a Steam locator that probes
 * fixed Steam roots under the home folder since there is no registry to ask, and waits used as
 * given.
 */
#include "platform/linux/assets_environment.hpp"

#include "assets/context.hpp"
#include "platform/files.hpp"
#include "platform/known_folders.hpp"
#include "platform/linux/known_folders.hpp"

#include <cstdlib>

namespace kestrova::assets {

namespace fs = std::filesystem;

std::vector<fs::path> steam_root_candidates(const fs::path& home) {
    return {
        home / ".steam" / "steam",
        home / ".steam" / "root",
        home / ".local" / "share" / "Steam",
        home / ".var" / "app" / "com.valvesoftware.Steam" / ".local" / "share" / "Steam",
        home / "snap" / "steam" / "common" / ".local" / "share" / "Steam",
    };
}

SteamPathSource steam_root_source(fs::path home) {
    // The search runs each time the source is called, not once here, so a Steam installed after
    // start-up is found; an empty home always gives nothing.
    return [home = std::move(home)]() -> std::optional<SteamPathValue> {
        if (home.empty()) {
            return std::nullopt;
        }
        // Candidates are tried in the listed order and the first that is a folder wins; a path
        // whose status cannot be read is skipped like a missing one.
        for (const auto& candidate : steam_root_candidates(home)) {
            if (const auto info = files::status_of(candidate); info && info->kind == files::Status::Kind::Folder) {
                return SteamPathValue{SteamPathValue::Kind::String, candidate.string()};
            }
        }
        return std::nullopt;
    };
}

AssetsContext AssetsContext::from_environment() {
    AssetsContext context;
    context.appDataDir = platform::app_folder(platform::KnownFolder::LocalData);
    context.steamPath = steam_root_source(platform::home_folder(std::getenv("HOME")).value_or(fs::path()));
    // Retry waits are used exactly as nominal, with no change.
    context.backoff = [](std::chrono::milliseconds nominal) { return nominal; };
    return context;
}

} // namespace kestrova::assets
