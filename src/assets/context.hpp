// What a synchronisation needs from its surroundings: where indexes live, how
// Steam is found, the HTTP settings and the retry pacing. Built from the
// process environment by the launcher; tests build their own.
#pragma once

#include "assets/discovery.hpp"

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace kestrova::assets {

inline constexpr std::string_view kAppIdentifier = "com.kestrova.launcher";

struct HttpSettings {
    std::string userAgent = "KestrovaLauncher/0.6.2";
    long connectTimeoutSeconds = 15;
    // Longest silence while waiting for the response head or the next body piece.
    long readTimeoutSeconds = 60;
};

struct AssetsContext {
    // Per-user local data folder of the application ("…/com.kestrova.launcher");
    // nothing when it cannot be determined.
    std::optional<std::filesystem::path> appDataDir;
    SteamPathSource steamPath;
    HttpSettings http;
    // Turns the nominal wait before a retry into the one actually slept
    // (identity in the product; tests record and shorten it).
    std::function<std::chrono::milliseconds(std::chrono::milliseconds)> backoff;
    std::chrono::milliseconds reportInterval{250};

    static AssetsContext from_environment();
};

// $XDG_DATA_HOME (absolute) or ~/.local/share, then the application identifier.
std::optional<std::filesystem::path> local_app_data_dir(const char* xdgDataHome, const char* home);

} // namespace kestrova::assets
