/*
 * Resolves per-user application folders from the XDG base variables. An absolute XDG_DATA_HOME or
 * XDG_CONFIG_HOME is used, else .local/share or .config below the home folder, and the application
 * identifier is added in either case. The home folder is $HOME when absolute, else the account's
 * passwd entry.
 */
#include "platform/linux/known_folders.hpp"

#include "platform/known_folders.hpp"

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

namespace kestrova::platform {

namespace fs = std::filesystem;

namespace {

constexpr const char* kIdentifier = "com.kestrova.launcher";

} // namespace

std::optional<fs::path> home_folder(const char* home) {
    if (home != nullptr && *home == '/') {
        return fs::path(home);
    }
    // Also used when HOME is unset, empty or relative. A relative passwd entry gives no folder.
    if (const passwd* entry = ::getpwuid(::getuid()); entry != nullptr && entry->pw_dir != nullptr &&
                                                      entry->pw_dir[0] == '/') {
        return fs::path(entry->pw_dir);
    }
    return std::nullopt;
}

std::optional<fs::path> xdg_app_folder(const char* xdgHome, const char* home, const char* fallback) {
    if (xdgHome != nullptr && *xdgHome == '/') {
        return fs::path(xdgHome) / kIdentifier;
    }
    if (auto base = home_folder(home)) {
        return *base / fallback / kIdentifier;
    }
    return std::nullopt;
}

// Any kind other than LocalData maps to the config folder. For example, with XDG_CONFIG_HOME unset
// and HOME=/home/a, the result is /home/a/.config/com.kestrova.launcher.
std::optional<fs::path> app_folder(KnownFolder folder) {
    const char* home = std::getenv("HOME");
    if (folder == KnownFolder::LocalData) {
        return xdg_app_folder(std::getenv("XDG_DATA_HOME"), home, ".local/share");
    }
    return xdg_app_folder(std::getenv("XDG_CONFIG_HOME"), home, ".config");
}

} // namespace kestrova::platform
