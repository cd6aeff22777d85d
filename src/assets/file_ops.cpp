#include "assets/file_ops.hpp"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace kestrova::assets {

UniqueFd& UniqueFd::operator=(UniqueFd&& other) noexcept {
    if (this != &other) {
        reset();
        fd_ = other.release();
    }
    return *this;
}

int UniqueFd::release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
}

void UniqueFd::reset() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

int UniqueFd::close_checked() {
    if (fd_ < 0) {
        return 0;
    }
    const int result = ::close(release());
    return result == 0 ? 0 : errno;
}

int write_all(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return errno;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return 0;
}

AssetResult<UniqueFd> open_regular_for_writing(const std::filesystem::path& path) {
    UniqueFd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644));
    if (!fd.valid()) {
        return kestrova::fail(io_error(errno, path.string()));
    }
    struct stat info{};
    if (::fstat(fd.get(), &info) != 0) {
        return kestrova::fail(io_error(errno, path.string()));
    }
    if (!S_ISREG(info.st_mode) || info.st_nlink != 1) {
        return kestrova::fail(io_error_text("not a regular file of its own (" + path.string() + ")"));
    }
    return fd;
}

int sync_directory(const std::filesystem::path& dir) {
    UniqueFd fd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!fd.valid()) {
        return errno;
    }
    return ::fsync(fd.get()) == 0 ? 0 : errno;
}

AssetResult<void> create_directories_durably(const std::filesystem::path& dir) {
    std::vector<std::filesystem::path> missing;
    std::error_code ec;
    for (auto level = dir; !level.empty() && !std::filesystem::exists(level, ec); level = level.parent_path()) {
        missing.push_back(level);
        if (level == level.parent_path()) {
            break;
        }
    }
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        return kestrova::fail(io_error(ec.value(), dir.string()));
    }
    for (const auto& level : missing) {
        if (const int err = sync_directory(level.parent_path()); err != 0) {
            return kestrova::fail(io_error(err, level.parent_path().string()));
        }
    }
    return {};
}

AssetResult<void> replace_file(const std::filesystem::path& path, const std::filesystem::path& tempPath,
                               std::string_view content) {
    return replace_file_with(path, tempPath,
                             [content](int fd) { return write_all(fd, content.data(), content.size()); });
}

AssetResult<void> replace_file_with(const std::filesystem::path& path, const std::filesystem::path& tempPath,
                                    const std::function<int(int fd)>& write) {
    auto opened = open_regular_for_writing(tempPath);
    if (!opened) {
        return kestrova::fail(std::move(opened.error()));
    }
    UniqueFd fd = std::move(opened).value();
    if (::ftruncate(fd.get(), 0) != 0) {
        return kestrova::fail(io_error(errno, tempPath.string()));
    }
    if (const int err = write(fd.get()); err != 0) {
        return kestrova::fail(io_error(err, tempPath.string()));
    }
    if (::fsync(fd.get()) != 0) {
        return kestrova::fail(io_error(errno, tempPath.string()));
    }
    if (const int err = fd.close_checked(); err != 0) {
        return kestrova::fail(io_error(err, tempPath.string()));
    }
    if (::rename(tempPath.c_str(), path.c_str()) != 0) {
        return kestrova::fail(io_error(errno, path.string()));
    }
    // The new content is in place; flushing the folder only makes the rename durable.
    (void)sync_directory(path.parent_path());
    return {};
}

std::uint64_t epoch_millis(const struct timespec& time) {
    if (time.tv_sec < 0) {
        return 0;
    }
    return static_cast<std::uint64_t>(time.tv_sec) * 1000U + static_cast<std::uint64_t>(time.tv_nsec) / 1000000U;
}

} // namespace kestrova::assets
