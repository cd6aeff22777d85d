// The download phase: up to eight transfers in flight over the run's client,
// each body streamed into "<destination>.kestrova-part" while it is hashed,
// verified by length and digest, then renamed into place. Its parts:
//   download_urls      where each file is fetched from
//   transfer_loop      the network thread driving the transfers (and
//                      transfer_slots: when a transfer slot is taken and freed)
//   file_jobs          the file side: part files written, verified, installed, recorded
//   file_workers       the threads that run the file side, in order per download
//   chunk_pool         reused buffers between the two sides
//   pack_folders       folders made inside the pack without following links
//   run_index          the index recorded and checkpointed during the phase
//   progress_reporter  the "downloading" events on their cadence
#pragma once

#include "assets/asset_error.hpp"
#include "assets/download_urls.hpp"
#include "assets/http_client.hpp"
#include "assets/manifest.hpp"
#include "assets/progress.hpp"
#include "assets/run_index.hpp"

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace kestrova::assets {

inline constexpr std::size_t kMaxTransfers = 8;
inline constexpr unsigned kMaxAttempts = 3;
inline constexpr std::string_view kPartSuffix = ".kestrova-part";

struct DownloadContext {
    HttpClient& client;
    std::string baseUrl;
    std::string pack;
    std::string downloadToken;
    std::filesystem::path packDir;
    std::filesystem::path indexPath;
    RunIndex& runIndex;
    const std::atomic<bool>& cancel;
    ProgressSink emit;
    std::uint64_t totalFiles = 0;
    std::uint64_t totalBytes = 0;
    std::atomic<std::uint64_t> doneBytes{0};
    std::atomic<std::uint64_t> doneFiles{0};
    std::function<std::chrono::milliseconds(std::chrono::milliseconds)> backoff;
    std::chrono::milliseconds reportInterval{250};
};

// How the downloads of a phase ended: the failures in the order they ended
// (a pack of 200 000 files should not cost one result record each).
struct DownloadOutcome {
    std::uint64_t succeeded = 0;
    std::vector<AssetError> failures;
};

// Downloads every pending entry, never stopping early; ends with a last
// "downloading" event. The entries are consumed: an installed file's path and
// digest move into the run index rather than being held twice.
DownloadOutcome download_phase(DownloadContext& context, std::vector<ManifestEntry> pending);

} // namespace kestrova::assets
