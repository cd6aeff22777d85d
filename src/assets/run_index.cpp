#include "assets/run_index.hpp"

#include "assets/file_ops.hpp"

#include <algorithm>
#include <atomic>
#include <thread>

namespace kestrova::assets {

namespace fs = std::filesystem;

namespace {

// Folder flushes wait on the disk one by one: spread them over a few threads.
void flush_dirs(const fs::path& packDir, const std::vector<std::string>& dirs) {
    std::atomic<std::size_t> next{0};
    const auto flush = [&] {
        for (std::size_t i = next++; i < dirs.size(); i = next++) {
            (void)sync_directory(dirs[i].empty() ? packDir : packDir / dirs[i]);
        }
    };
    std::vector<std::thread> helpers;
    for (std::size_t i = 1; i < std::min<std::size_t>(dirs.size(), 8); ++i) {
        helpers.emplace_back(flush);
    }
    flush();
    for (auto& helper : helpers) {
        helper.join();
    }
}

// What was installed since the last save, and the folders to flush for it.
struct InstalledBatch {
    std::vector<std::pair<std::string, IndexEntry>> files;
    std::vector<std::string> dirs;
    std::uint64_t covered = 0; // `recorded` when taken
};

// Call with `mutex` held.
InstalledBatch take_installed(RunIndex& runIndex) {
    InstalledBatch batch;
    batch.files.swap(runIndex.installed);
    batch.dirs.assign(runIndex.unsyncedDirs.begin(), runIndex.unsyncedDirs.end());
    runIndex.unsyncedDirs.clear();
    batch.covered = runIndex.recorded;
    return batch;
}

// Makes the batch's renames durable, then adds its files to the index. Call
// with `writeMutex` held.
void commit_installed(const fs::path& packDir, RunIndex& runIndex, InstalledBatch& batch) {
    flush_dirs(packDir, batch.dirs);
    for (auto& [path, entry] : batch.files) {
        runIndex.index.files.insert_or_assign(std::move(path), std::move(entry));
    }
}

} // namespace

AssetResult<void> write_checkpoint(const fs::path& indexPath, const fs::path& packDir, RunIndex& runIndex,
                                   std::uint64_t completed) {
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
    commit_installed(packDir, runIndex, batch);
    if (auto saved = save_index(indexPath, runIndex.index); !saved) {
        return saved;
    }
    runIndex.checkpointed = batch.covered;
    return {};
}

AssetResult<void> save_run_index(const fs::path& indexPath, const fs::path& packDir, RunIndex& runIndex) {
    std::lock_guard writer(runIndex.writeMutex);
    InstalledBatch batch;
    {
        std::lock_guard lock(runIndex.mutex);
        batch = take_installed(runIndex);
    }
    commit_installed(packDir, runIndex, batch);
    return save_index(indexPath, runIndex.index);
}

} // namespace kestrova::assets
