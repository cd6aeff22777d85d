// The download phase: up to eight transfers in flight over the run's client,
// each body streamed into "<destination>.kestrova-part" while it is hashed,
// verified by length and digest, then renamed into place.
#pragma once

#include "assets/asset_error.hpp"
#include "assets/http_client.hpp"
#include "assets/index.hpp"
#include "assets/manifest.hpp"
#include "assets/progress.hpp"

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace kestrova::assets {

inline constexpr std::size_t kMaxTransfers = 8;
inline constexpr std::uint64_t kCheckpointEvery = 200;
inline constexpr unsigned kMaxAttempts = 3;
inline constexpr std::string_view kPartSuffix = ".kestrova-part";

// The index a run builds. Downloads record under `mutex`; a file joins
// `index` only once the rename that installed it is durable (its folder
// flushed), so that a saved index never names a file a power cut could undo.
struct RunIndex {
    std::mutex mutex;
    std::uint64_t recorded = 0; // downloads recorded so far
    // Installed files whose folders are not flushed yet, and those folders
    // (relative to the pack).
    std::vector<std::pair<std::string, IndexEntry>> installed;
    std::set<std::string> unsyncedDirs;

    // Checkpoints are written one at a time under this lock, outside `mutex`,
    // so that downloads keep recording while the disk works. Taken before
    // `mutex` when both are needed.
    std::mutex writeMutex;
    LocalIndex index;
    std::uint64_t checkpointed = 0; // `recorded` at the last checkpoint written
};

// Saves the run index for the download recorded as number `completed`, unless
// a later checkpoint already covered it. Takes the locks itself.
AssetResult<void> write_checkpoint(const std::filesystem::path& indexPath, const std::filesystem::path& packDir,
                                   RunIndex& runIndex, std::uint64_t completed);

// Flushes the folders that received files, then writes the whole index. Call
// once no download runs any more; takes the locks itself.
AssetResult<void> save_run_index(const std::filesystem::path& indexPath, const std::filesystem::path& packDir,
                                 RunIndex& runIndex);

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

// baseUrl without its trailing slashes, "/", the pack.
std::string pack_base_url(std::string_view baseUrl, std::string_view pack);
// Each "/"-separated segment percent-encoded (RFC 3986 unreserved kept).
std::string file_url(std::string_view packBaseUrl, std::string_view path);
std::string percent_encode(std::string_view segment);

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
