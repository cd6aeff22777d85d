#include "assets/stale_parts.hpp"

#include "assets/downloads.hpp"
#include "assets/file_ops.hpp"

#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace kestrova::assets {

namespace {

// A manifest path has at most 256 levels (512 bytes): no part file lies deeper.
constexpr int kMaxDepth = 256;

struct DirCloser {
    void operator()(DIR* dir) const { ::closedir(dir); }
};

bool is_folder(int parent, const dirent& item) {
    if (item.d_type != DT_UNKNOWN) {
        return item.d_type == DT_DIR;
    }
    struct stat info{};
    return ::fstatat(parent, item.d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(info.st_mode);
}

// Takes ownership of `folder`.
void remove_in(int folder, int depth) {
    std::unique_ptr<DIR, DirCloser> dir(::fdopendir(folder));
    if (!dir) {
        ::close(folder);
        return;
    }
    const int fd = ::dirfd(dir.get());
    while (const dirent* item = ::readdir(dir.get())) {
        const std::string_view name = item->d_name;
        if (name == "." || name == "..") {
            continue;
        }
        if (is_folder(fd, *item)) {
            if (depth < kMaxDepth) {
                const int sub = ::openat(fd, item->d_name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
                if (sub >= 0) {
                    remove_in(sub, depth + 1);
                }
            }
        } else if (name.size() > kPartSuffix.size() && name.ends_with(kPartSuffix)) {
            // Removes the name only: a link is not followed, a pipe not opened.
            ::unlinkat(fd, item->d_name, 0);
        }
    }
}

} // namespace

void remove_stale_parts(const std::filesystem::path& packDir) {
    const int root = ::open(packDir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (root >= 0) {
        remove_in(root, 0);
    }
}

} // namespace kestrova::assets
