// One synchronisation run of one pack: resolve, fetch the manifest, check,
// then report (dry run) or download what differs, keeping the index current.
#pragma once

#include "assets/asset_error.hpp"
#include "assets/context.hpp"
#include "assets/http_client.hpp"
#include "assets/manifest.hpp"
#include "assets/progress.hpp"
#include "assets/request.hpp"

#include <atomic>
#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>

namespace kestrova::assets {

struct SyncResult {
    std::string version;
    std::uint64_t downloadedFiles = 0;
    std::uint64_t downloadedBytes = 0;
};

// {"version", "downloadedFiles", "downloadedBytes"} in that order.
nlohmann::ordered_json sync_result_json(const SyncResult& result);

// Where a run's manifest comes from: the community API in the launcher, a
// local file for the command-line tool.
using ManifestSource = std::function<AssetResult<Manifest>(HttpClient&, const SyncRequest&)>;

struct RunOptions {
    ManifestSource manifestSource; // empty: fetch_manifest
    bool ignorePreviousIndex = false; // re-read every file (verification)
};

AssetResult<SyncResult> run_sync(const AssetsContext& context, const SyncRequest& request, const ProgressSink& emit,
                                 const std::atomic<bool>& cancel, const RunOptions& options = {});

} // namespace kestrova::assets
