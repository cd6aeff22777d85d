#include "assets/pack_folders.hpp"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kestrova::assets {

PackFolders::PackFolders(int packDir, std::filesystem::path packPath, PackFlush& packFlush)
    : packPath_(std::move(packPath)), packFlush_(packFlush) {
    root_ = std::make_shared<const UniqueFd>(::dup(packDir));
}

AssetResult<SharedFd> PackFolders::open(std::string_view relative) {
    if (!root_->valid()) {
        return kestrova::fail(io_error(EBADF, packPath_.string()));
    }
    if (relative.empty()) {
        return root_;
    }
    // The deepest level already open, then the rest one level at a time.
    SharedFd current = root_;
    std::size_t start = 0;
    {
        std::lock_guard lock(mutex_);
        for (std::size_t end = relative.size(); end != std::string_view::npos && end > 0;
             end = relative.rfind('/', end - 1)) {
            if (auto found = open_.find(std::string(relative.substr(0, end))); found != open_.end()) {
                current = found->second;
                start = end + 1;
                break;
            }
        }
    }
    while (start < relative.size()) {
        std::size_t slash = relative.find('/', start);
        if (slash == std::string_view::npos) {
            slash = relative.size();
        }
        const std::string name(relative.substr(start, slash - start));
        int next = ::openat(current->get(), name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (next < 0 && errno == ENOENT) {
            if (::mkdirat(current->get(), name.c_str(), 0755) != 0 && errno != EEXIST) {
                return kestrova::fail(io_error(errno, (packPath_ / std::string(relative.substr(0, slash))).string()));
            }
            next = ::openat(current->get(), name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        }
        if (next < 0) {
            return kestrova::fail(io_error(errno, (packPath_ / std::string(relative.substr(0, slash))).string()));
        }
        packFlush_.note_folder(next);
        current = std::make_shared<const UniqueFd>(next);
        remember(relative.substr(0, slash), current);
        start = slash + 1;
    }
    return current;
}

SharedFd PackFolders::cached(std::string_view relative) {
    if (relative.empty()) {
        return root_->valid() ? root_ : nullptr;
    }
    std::lock_guard lock(mutex_);
    const auto found = open_.find(std::string(relative));
    return found == open_.end() ? nullptr : found->second;
}

void PackFolders::remember(std::string_view relative, const SharedFd& folder) {
    std::lock_guard lock(mutex_);
    if (open_.size() >= kMaxOpen) {
        open_.clear(); // downloads still holding one keep it open
    }
    open_.try_emplace(std::string(relative), folder);
}

} // namespace kestrova::assets
