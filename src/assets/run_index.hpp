// The index a run builds while it downloads: files are recorded as they are
// installed, and the index names them only from the next flush point on.
//
// Why one flush per checkpoint keeps the promise of a flush per file: after a
// power cut every file of the pack holds its old content, its new content, or
// (for a file installed after the last flush point) possibly neither; and the
// index on disk names a file only with a measure taken before a flush point
// that covered it:
//   - installed files wait in `installed` and join `index` only after a flush
//     of the pack's file systems that began after their rename, so the data,
//     the name and the folders of every file the saved index names are durable;
//   - files measured by the check phase are named only in saves that follow a
//     flush too (the run's first save comes after one), since an earlier run
//     that was killed may have left them unflushed; unless the index on disk
//     already names every one of those measures as it is, which it does only
//     after a flush point that covered them;
//   - a file about to be replaced stops being named before the download phase
//     starts (engine.cpp), so a half-written replacement can never match a
//     measure of the old file.
// Every file the index does not name is hashed at the next check, and the
// content of a file that does match the manifest's digest is the new content:
// a power cut thus costs re-reading or re-downloading files, never a file
// taken for installed that is not. Part files left by the cut are removed at
// the start of the next run.
#pragma once

#include "assets/asset_error.hpp"
#include "assets/index.hpp"
#include "assets/pack_flush.hpp"

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace kestrova::assets {

inline constexpr std::uint64_t kCheckpointEvery = 200;

// The index a run builds. Downloads record under `mutex`.
struct RunIndex {
    explicit RunIndex(PackFlush& packFlush) : flush(packFlush) {}

    PackFlush& flush;
    std::mutex mutex;
    std::uint64_t recorded = 0; // downloads recorded so far
    // Installed files no flush point has covered yet.
    std::vector<std::pair<std::string, IndexEntry>> installed;
    // The check phase measured files no flush point of a run has covered yet.
    bool measuresUnflushed = true;

    // Checkpoints are written one at a time under this lock, outside `mutex`,
    // so that downloads keep recording while the disk works. Taken before
    // `mutex` when both are needed.
    std::mutex writeMutex;
    LocalIndex index;
    std::uint64_t checkpointed = 0; // `recorded` at the last checkpoint written
};

// Saves the run index for the download recorded as number `completed`, unless
// a later checkpoint already covered it. Takes the locks itself.
AssetResult<void> write_checkpoint(const std::filesystem::path& indexPath, RunIndex& runIndex,
                                   std::uint64_t completed);

// Flushes the pack when the index is about to name something no flush point
// covered yet, then writes the whole index. Call once no download runs
// any more; takes the locks itself.
AssetResult<void> save_run_index(const std::filesystem::path& indexPath, RunIndex& runIndex);

} // namespace kestrova::assets
