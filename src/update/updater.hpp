// The self-update operations: check the feed, download and verify the
// artefact of a found update, then hand it to the platform's installer.
// Safe to call from any thread; transfers block, so callers use a worker.
#pragma once

#include "common/result.hpp"
#include "platform/package_installer.hpp"
#include "update/download_cap.hpp"
#include "update/release_manifest.hpp"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace kestrova::update {

struct UpdaterSettings {
    std::string feed_url;
    std::string public_key; // as configured: see parse_public_key
    std::string current_version;
    bool allow_plain_http = false; // development builds only
    std::uint64_t download_ceiling = download_ceiling_bytes;
    // Below this average rate after the grace period, a download gives up: a
    // package takes at most a few minutes at this rate.
    std::uint64_t minimum_average_rate = 32 * 1024;
    std::chrono::milliseconds rate_grace{30000};
};

struct UpdateRecord {
    std::uint64_t rid = 0;
    std::string current_version;
    std::string version;
    std::optional<std::string> date;
    std::optional<std::string> body;
    nlohmann::ordered_json raw_json;
};

// {rid, currentVersion, version, date, body, rawJson}
nlohmann::ordered_json to_json(const UpdateRecord& record);

// Progress of a download: {event: "Started", data: {contentLength?}}, then
// {event: "Progress", data: {chunkLength}}, then {event: "Finished"} once verified.
using ProgressListener = std::function<void(const nlohmann::ordered_json& event)>;

class Updater {
  public:
    Updater(UpdaterSettings settings, platform::PackageInstaller& installer);
    ~Updater();

    // The offered update when it is newer than the running version, else none.
    // Each check replaces the update an earlier one found: its rid is released.
    Result<std::optional<UpdateRecord>, std::string> check(std::chrono::milliseconds timeout);

    // Downloads the update's artefact and verifies its signature; it is kept for `install`.
    Result<void, std::string> download(std::uint64_t rid, const ProgressListener& progress);
    // What the caller does next (restart, or end for the system's installer) when it succeeds.
    Result<platform::AfterInstall, std::string> install(std::uint64_t rid);
    // Ends the download of `rid` under way, which then fails with download_cancelled_text.
    void cancel(std::uint64_t rid);

  private:
    struct Pending;
    std::shared_ptr<Pending> pending(std::uint64_t rid);

    UpdaterSettings settings_;
    platform::PackageInstaller& installer_;
    std::mutex mutex_;
    std::shared_ptr<Pending> pending_;
    std::uint64_t next_rid_ = 1;
};

} // namespace kestrova::update
