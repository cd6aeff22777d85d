// The flush points of a run: one flush of each file system the pack's files
// live on makes everything written below the pack durable at once, data,
// names and folders alike. A run installs files without flushing them one by
// one and lets the index name a file only once a flush point has covered it
// (the argument is in run_index.hpp).
#pragma once

#include "assets/asset_error.hpp"
#include "assets/file_ops.hpp"

#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace kestrova::assets {

class PackFlush {
  public:
    // Called after each flush point has returned (tests watch the order of
    // flushes and index saves).
    using Observer = std::function<void()>;

    // Opens the pack folder. A folder that does not exist holds nothing to
    // flush; every other failure to open it is an io error at flush().
    PackFlush(const std::filesystem::path& packDir, Observer observer);

    // A folder inside the pack that files go into: remembered when it lies on
    // another file system than the pack folder (a mount point inside the pack).
    void note_folder(const files::SharedFolder& folder);

    // Makes everything written below the pack so far durable.
    AssetResult<void> flush() const;

  private:
    struct FileSystem {
        std::uint64_t device;
        files::SharedFolder folder;
    };

    std::filesystem::path packDir_;
    Observer observer_;
    files::Error openError_ = 0;
    mutable std::mutex mutex_;
    std::vector<FileSystem> fileSystems_; // the pack folder's first
};

} // namespace kestrova::assets
