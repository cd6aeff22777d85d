// What a synchronisation needs from its surroundings: where indexes live, how
// Steam is found, the HTTP settings and the retry pacing. Built from the
// process environment by the launcher; tests build their own.
#pragma once

#include "assets/discovery.hpp"
#include "config/app_config.hpp"

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace kestrova::assets {

struct HttpSettings {
    std::string userAgent = std::string("KestrovaLauncher/") + config::version;
    long connectTimeoutSeconds = 15;
    // Slower than `stallFloorBytesPerSecond` for `readTimeoutSeconds` is a
    // stall, retried as network trouble: a silent peer and a slow drip alike
    // (any real connection is far faster). This bounds the wait for the
    // response head and for each next body piece.
    long readTimeoutSeconds = 60;
    long stallFloorBytesPerSecond = 1024;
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
    // Called after each flush point of a run (tests check that the index
    // names only what a flush covered).
    std::function<void()> afterPackFlush;

    // The user's folders and Steam as this system knows them.
    static AssetsContext from_environment();
};

} // namespace kestrova::assets
