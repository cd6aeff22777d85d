/*
 * Builds the context a sync runs in from the process environment: the data folder from
 * XDG_DATA_HOME or the home folder, the Steam source rooted at the home folder, and a backoff that
 * sleeps exactly the nominal wait.
 */
#include "assets/context.hpp"

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

namespace kestrova::assets {

namespace fs = std::filesystem;

namespace {

// Only absolute paths are accepted; an unset or relative HOME falls back to the password database
// entry of the current user.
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
        // With XDG_DATA_HOME unset and HOME=/home/u this gives /home/u/.local/share/ followed by
        // kAppIdentifier.
        return *base / ".local" / "share" / kAppIdentifier;
    }
    return std::nullopt;
}

AssetsContext AssetsContext::from_environment() {
    AssetsContext context;
    const char* home = std::getenv("HOME");
    context.appDataDir = local_app_data_dir(std::getenv("XDG_DATA_HOME"), home);
    // With no usable home the source gets an empty path.
    context.steamPath = steam_root_source(home_dir(home).value_or(fs::path()));
    context.backoff = [](std::chrono::milliseconds nominal) { return nominal; };
    return context;
}

} // namespace kestrova::assets
