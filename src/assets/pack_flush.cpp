/*
 * Keeps one opened folder per file-system device found below the pack, with the pack folder's
 * entry first, and flushes each in turn so one call makes every write below the pack durable. The
 * constructor stores an open failure for flush() to report. note_folder may run from several
 * threads at once and adds each device only once.
 */
#include "assets/pack_flush.hpp"

#include <algorithm>

namespace kestrova::assets {

PackFlush::PackFlush(const std::filesystem::path& packDir, Observer observer)
    : packDir_(packDir), observer_(std::move(observer)) {
    auto root = files::open_folder(packDir);
    if (!root) {
        // A missing pack folder is stored as 0, the no-error value, so flush() later finds an
        // empty list, flushes nothing and still succeeds.
        openError_ = files::is_not_found(root.error()) ? 0 : root.error();
        return;
    }
    const auto info = files::status(root->handle);
    if (!info) {
        openError_ = info.error();
        return;
    }
    fileSystems_.push_back({info->device, std::make_shared<const files::Folder>(std::move(root).value())});
}

void PackFlush::note_folder(const files::SharedFolder& folder) {
    const auto info = files::status(folder->handle);
    if (!info) {
        return;
    }
    std::lock_guard lock(mutex_);
    if (std::ranges::any_of(fileSystems_, [&info](const FileSystem& known) { return known.device == info->device; })) {
        return;
    }
    fileSystems_.push_back({info->device, folder});
}

AssetResult<void> PackFlush::flush() const {
    if (openError_ != 0) {
        return kestrova::fail(io_error(openError_, files::utf8_text(packDir_)));
    }
    std::vector<FileSystem> fileSystems;
    {
        std::lock_guard lock(mutex_);
        // Copied under the lock so note_folder can go on adding devices while the slow flushes run
        // unlocked.
        fileSystems = fileSystems_;
    }
    for (const auto& fileSystem : fileSystems) {
        if (const files::Error err = files::flush_file_system(*fileSystem.folder); err != 0) {
            return kestrova::fail(io_error(err, files::utf8_text(packDir_)));
        }
    }
    if (observer_) {
        observer_();
    }
    return {};
}

} // namespace kestrova::assets
