// The index a run builds while it downloads: files are recorded as they are
// installed, and the index is saved (checkpoints, then once at the end) only
// after the folders holding them are flushed.
#pragma once

#include "assets/asset_error.hpp"
#include "assets/index.hpp"

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace kestrova::assets {

inline constexpr std::uint64_t kCheckpointEvery = 200;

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

} // namespace kestrova::assets
