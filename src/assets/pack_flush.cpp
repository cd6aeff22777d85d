#include "assets/pack_flush.hpp"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kestrova::assets {

PackFlush::PackFlush(const std::filesystem::path& packDir, Observer observer)
    : packDir_(packDir), observer_(std::move(observer)) {
    UniqueFd root(::open(packDir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    struct stat info{};
    if (!root.valid() || ::fstat(root.get(), &info) != 0) {
        openError_ = errno == ENOENT ? 0 : errno;
        return;
    }
    fileSystems_.push_back({info.st_dev, std::make_shared<const UniqueFd>(std::move(root))});
}

void PackFlush::note_folder(int folder) {
    struct stat info{};
    if (::fstat(folder, &info) != 0) {
        return;
    }
    std::lock_guard lock(mutex_);
    if (std::ranges::any_of(fileSystems_, [&info](const FileSystem& known) { return known.device == info.st_dev; })) {
        return;
    }
    const int copy = ::fcntl(folder, F_DUPFD_CLOEXEC, 0);
    if (copy >= 0) {
        fileSystems_.push_back({info.st_dev, std::make_shared<const UniqueFd>(copy)});
    }
}

AssetResult<void> PackFlush::flush() const {
    if (openError_ != 0) {
        return kestrova::fail(io_error(openError_, packDir_.string()));
    }
    std::vector<FileSystem> fileSystems;
    {
        std::lock_guard lock(mutex_);
        fileSystems = fileSystems_;
    }
    for (const auto& fileSystem : fileSystems) {
        // syncfs waits for every dirty page and inode of the file system and
        // reports a write-back failure seen since the folder was opened.
        if (::syncfs(fileSystem.folder->get()) != 0) {
            return kestrova::fail(io_error(errno, packDir_.string()));
        }
    }
    if (observer_) {
        observer_();
    }
    return {};
}

} // namespace kestrova::assets
