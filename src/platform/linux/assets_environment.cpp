#include "platform/linux/assets_environment.hpp"

#include "assets/context.hpp"
#include "platform/files.hpp"

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

namespace kestrova::assets {

namespace fs = std::filesystem;

namespace {

std::optional<fs::path> home_dir(const char* home) {
    if (home != nullptr && *home == '/') {
        return fs::path(home);
    }
    if (const passwd* entry = ::getpwuid(::getuid()); entry != nullptr && entry->pw_dir != nullptr &&
                                                      entry->pw_dir[0] == '/') {
        return fs::path(entry->pw_dir);
    }
    return std::nullopt;
}

} // namespace

std::optional<fs::path> local_app_data_dir(const char* xdgDataHome, const char* home) {
    // A relative XDG_DATA_HOME is invalid and must be ignored.
    if (xdgDataHome != nullptr && *xdgDataHome == '/') {
        return fs::path(xdgDataHome) / kAppIdentifier;
    }
    if (auto base = home_dir(home)) {
        return *base / ".local" / "share" / kAppIdentifier;
    }
    return std::nullopt;
}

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
    return [home = std::move(home)]() -> std::optional<SteamPathValue> {
        if (home.empty()) {
            return std::nullopt;
        }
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
    const char* home = std::getenv("HOME");
    context.appDataDir = local_app_data_dir(std::getenv("XDG_DATA_HOME"), home);
    context.steamPath = steam_root_source(home_dir(home).value_or(fs::path()));
    context.backoff = [](std::chrono::milliseconds nominal) { return nominal; };
    return context;
}

} // namespace kestrova::assets
