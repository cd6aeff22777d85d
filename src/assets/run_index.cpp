#include "assets/run_index.hpp"

namespace kestrova::assets {

namespace fs = std::filesystem;

namespace {

// What was installed since the last save.
struct InstalledBatch {
    std::vector<std::pair<std::string, IndexEntry>> files;
    std::uint64_t covered = 0; // `recorded` when taken
};

// Call with `mutex` held.
InstalledBatch take_installed(RunIndex& runIndex) {
    InstalledBatch batch;
    batch.files.swap(runIndex.installed);
    batch.covered = runIndex.recorded;
    return batch;
}

// The batch was taken before the flush begins: every file in it was renamed
// into place before the flush, so the flush covers it. Files installed while
// the flush runs wait for the next one. Call with `writeMutex` held.
AssetResult<void> commit_installed(RunIndex& runIndex, InstalledBatch& batch) {
    if (!batch.files.empty() || runIndex.measuresUnflushed) {
        if (auto flushed = runIndex.flush.flush(); !flushed) {
            return flushed;
        }
        runIndex.measuresUnflushed = false;
    }
    for (auto& [path, entry] : batch.files) {
        runIndex.index.files.insert_or_assign(std::move(path), std::move(entry));
    }
    return {};
}

} // namespace

AssetResult<void> write_checkpoint(const fs::path& indexPath, RunIndex& runIndex, std::uint64_t completed) {
    // The index is written straight to the file in pieces, never held encoded
    // in memory: it is tens of megabytes for the largest packs.
    std::lock_guard writer(runIndex.writeMutex);
    InstalledBatch batch;
    {
        std::lock_guard lock(runIndex.mutex);
        if (runIndex.checkpointed >= completed) {
            return {};
        }
        batch = take_installed(runIndex);
    }
    if (auto committed = commit_installed(runIndex, batch); !committed) {
        return committed;
    }
    if (auto saved = save_index(indexPath, runIndex.index); !saved) {
        return saved;
    }
    runIndex.checkpointed = batch.covered;
    return {};
}

AssetResult<void> save_run_index(const fs::path& indexPath, RunIndex& runIndex) {
    std::lock_guard writer(runIndex.writeMutex);
    InstalledBatch batch;
    {
        std::lock_guard lock(runIndex.mutex);
        batch = take_installed(runIndex);
    }
    if (auto committed = commit_installed(runIndex, batch); !committed) {
        return committed;
    }
    return save_index(indexPath, runIndex.index);
}

} // namespace kestrova::assets
