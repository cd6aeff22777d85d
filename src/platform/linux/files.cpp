/*
 * Wraps POSIX file calls for the files interface. A Handle holds a descriptor, a Folder is a
 * Handle plus the path it was opened at, and failures come back as Result errors or as a raw errno
 * value where 0 means success. Most operations work relative to an open folder's descriptor
 * (openat, fstatat, renameat, unlinkat), so a name resolves inside the folder that was actually
 * opened. Most of these also refuse a link at the leaf. Every descriptor opened here is
 * close-on-exec. Durability comes from one syncfs per run through flush_file_system rather than a
 * flush per file, and the read and write loops retry on EINTR.
 */
#include "platform/files.hpp"

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <locale.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <wctype.h>

namespace kestrova::files {

namespace fs = std::filesystem;

namespace {

// A Handle's native value is the descriptor, narrowed back to int.
int fd_of(const Handle& handle) { return static_cast<int>(handle.native()); }
int fd_of(const Folder& folder) { return fd_of(folder.handle); }

// Must follow the open call directly, so that errno still holds that call's failure when fd is
// negative.
Result<Handle, Error> opened(int fd) {
    if (fd < 0) {
        return fail(errno);
    }
    return Handle(fd);
}

// Times before 1970 clamp to 0 because the result is unsigned. For example, 2 s and 345,678,901 ns
// give 2000 + 345 = 2345 ms.
std::uint64_t epoch_millis(const struct timespec& time) {
    if (time.tv_sec < 0) {
        return 0;
    }
    return static_cast<std::uint64_t>(time.tv_sec) * 1000U + static_cast<std::uint64_t>(time.tv_nsec) / 1000000U;
}

// Anything other than a regular file, folder or link (device, pipe, socket) keeps the default
// kind. Link only appears when the stat did not follow links.
Status status_from(const struct stat& info) {
    Status result;
    if (S_ISREG(info.st_mode)) {
        result.kind = Status::Kind::Regular;
    } else if (S_ISDIR(info.st_mode)) {
        result.kind = Status::Kind::Folder;
    } else if (S_ISLNK(info.st_mode)) {
        result.kind = Status::Kind::Link;
    }
    result.size = static_cast<std::uint64_t>(info.st_size);
    result.modifiedMillis = epoch_millis(info.st_mtim);
    result.device = static_cast<std::uint64_t>(info.st_dev);
    result.identity = static_cast<std::uint64_t>(info.st_ino);
    result.links = static_cast<std::uint32_t>(info.st_nlink);
    return result;
}

// Takes openat's raw result with errno still set. The child's path is the parent's path joined
// with the name.
Result<Folder, Error> folder_in(const Folder& parent, std::string_view name, int fd) {
    if (fd < 0) {
        return fail(errno);
    }
    return Folder{Handle(fd), parent.path / std::string(name)};
}

} // namespace

// Any error from close is dropped here. close_checked is the variant that reports it.
void Handle::reset() {
    if (valid()) {
        ::close(static_cast<int>(release()));
    }
}

// An invalid handle counts as success (0). Otherwise the result is close's errno.
Error Handle::close_checked() {
    if (!valid()) {
        return 0;
    }
    return ::close(static_cast<int>(release())) == 0 ? 0 : errno;
}

Result<Folder, Error> open_folder(const fs::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return fail(errno);
    }
    return Folder{Handle(fd), path};
}

// Creates the folder only on ENOENT. EEXIST from mkdirat means something made the name between the
// two calls, so the second openat decides. Other open errors pass through unchanged, such as ELOOP
// for a link or ENOTDIR. The 0755 mode is still reduced by the umask.
Result<Folder, Error> open_or_make_folder_in(const Folder& parent, std::string_view name) {
    const std::string leaf(name);
    int fd = ::openat(fd_of(parent), leaf.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0 && errno == ENOENT) {
        if (::mkdirat(fd_of(parent), leaf.c_str(), 0755) != 0 && errno != EEXIST) {
            return fail(errno);
        }
        fd = ::openat(fd_of(parent), leaf.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    }
    return folder_in(parent, name, fd);
}

// Never creates anything. A link or non-folder at the name fails through O_NOFOLLOW and
// O_DIRECTORY.
Result<Folder, Error> open_folder_in(const Folder& parent, std::string_view name) {
    const std::string leaf(name);
    return folder_in(parent, name, ::openat(fd_of(parent), leaf.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
}

// Any failure to start the listing just yields no entries. "." and ".." are never visited. A link
// to a folder reports isFolder false because the fallback stat does not follow links.
void list_folder(const Folder& folder, const std::function<void(std::string_view name, bool isFolder)>& visit) {
    // fdopendir takes the descriptor over: give it a copy.
    const int copy = ::fcntl(fd_of(folder), F_DUPFD_CLOEXEC, 0);
    if (copy < 0) {
        return;
    }
    DIR* dir = ::fdopendir(copy);
    if (dir == nullptr) {
        ::close(copy);
        return;
    }
    // Name lookups for the DT_UNKNOWN fallback go through the stream's own descriptor, the
    // duplicate, which names the same folder.
    const int fd = ::dirfd(dir);
    while (const dirent* item = ::readdir(dir)) {
        const std::string_view name = item->d_name;
        if (name == "." || name == "..") {
            continue;
        }
        bool isFolder = item->d_type == DT_DIR;
        // Some file systems leave d_type unset, so the entry is stat'ed instead.
        if (item->d_type == DT_UNKNOWN) {
            struct stat info{};
            isFolder = ::fstatat(fd, item->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(info.st_mode);
        }
        visit(name, isFolder);
    }
    ::closedir(dir);
}

// O_EXCL makes this fail with EEXIST when the name exists, including as a dangling link.
Result<Handle, Error> create_new_file_in(const Folder& folder, std::string_view name) {
    const std::string leaf(name);
    return opened(::openat(fd_of(folder), leaf.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644));
}

// Unlike the other *_in calls, there is no O_NOFOLLOW. The relative path may span several
// components, and links along it are followed.
Result<Handle, Error> open_for_reading_in(const Folder& folder, std::string_view relative) {
    const std::string path(relative);
    return opened(::openat(fd_of(folder), path.c_str(), O_RDONLY | O_CLOEXEC));
}

// O_NONBLOCK keeps the open of a FIFO from waiting for a writer. O_NOFOLLOW makes a link at the
// last component fail with ELOOP.
Result<Handle, Error> open_for_reading(const fs::path& path) {
    return opened(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
}

// Existing content is kept. The caller clears it with truncate when needed.
Result<Handle, Error> open_for_writing(const fs::path& path) {
    return opened(::open(path.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644));
}

// Both names are in the same folder. renameat replaces an existing target in one step.
Error rename_in(const Folder& folder, std::string_view from, std::string_view to) {
    const std::string source(from);
    const std::string target(to);
    return ::renameat(fd_of(folder), source.c_str(), fd_of(folder), target.c_str()) == 0 ? 0 : errno;
}

Error rename_over(const fs::path& from, const fs::path& to) {
    return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

Error remove_in(const Folder& folder, std::string_view name) {
    const std::string leaf(name);
    return ::unlinkat(fd_of(folder), leaf.c_str(), 0) == 0 ? 0 : errno;
}

Result<Status, Error> status(const Handle& file) {
    struct stat info{};
    if (::fstat(fd_of(file), &info) != 0) {
        return fail(errno);
    }
    return status_from(info);
}

// With followLinks false, a link reports itself as Link instead of describing its target.
Result<Status, Error> status_in(const Folder& folder, std::string_view relative, bool followLinks) {
    const std::string path(relative);
    struct stat info{};
    if (::fstatat(fd_of(folder), path.c_str(), &info, followLinks ? 0 : AT_SYMLINK_NOFOLLOW) != 0) {
        return fail(errno);
    }
    return status_from(info);
}

Result<Status, Error> status_of(const fs::path& path) {
    struct stat info{};
    if (::stat(path.c_str(), &info) != 0) {
        return fail(errno);
    }
    return status_from(info);
}

// A result of 0 means end of file. A positive count may be less than size, and only EINTR is
// retried.
Result<std::size_t, Error> read_some(const Handle& file, char* data, std::size_t size) {
    for (;;) {
        const ssize_t got = ::read(fd_of(file), data, size);
        if (got >= 0) {
            return static_cast<std::size_t>(got);
        }
        if (errno != EINTR) {
            return fail(errno);
        }
    }
}

// Short writes advance data and shrink size until everything is written. EINTR restarts the same
// chunk.
Error write_all(const Handle& file, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t written = ::write(fd_of(file), data, size);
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

Error truncate(const Handle& file) { return ::ftruncate(fd_of(file), 0) == 0 ? 0 : errno; }

Error flush(const Handle& file) { return ::fsync(fd_of(file)) == 0 ? 0 : errno; }

// fsync on a folder makes its entries durable, such as creations and renames. The owned Handle
// closes the descriptor on return.
Error flush_folder(const fs::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return errno;
    }
    Handle owned(fd);
    return flush(owned);
}

// One syncfs covers every file of the run: files are installed unflushed.
Error flush_before_install(const Handle& /*file*/) { return 0; }

Error flush_file_system(const Folder& folder) {
    // syncfs waits for every dirty page and inode of the file system and
    // reports a write-back failure seen since the folder was opened.
    return ::syncfs(fd_of(folder)) == 0 ? 0 : errno;
}

// Only starts write-back for the range and does not wait for it. Errors are ignored, and metadata
// is not covered.
void start_writeback(const Handle& file, std::uint64_t offset, std::uint64_t length) {
    ::sync_file_range(fd_of(file), static_cast<off_t>(offset), static_cast<off_t>(length), SYNC_FILE_RANGE_WRITE);
}

// Offset 0 and length 0 cover the whole file. The call is only a hint, and its result is ignored.
void expect_sequential_reads(const Handle& file) { ::posix_fadvise(fd_of(file), 0, 0, POSIX_FADV_SEQUENTIAL); }

// Returns false when another open file description holds the lock. The lock lasts until this
// descriptor is closed or unlocked.
Result<bool, Error> try_lock(const Handle& file) {
    while (::flock(fd_of(file), LOCK_EX | LOCK_NB) != 0) {
        if (errno == EWOULDBLOCK) {
            return false;
        }
        if (errno != EINTR) {
            return fail(errno);
        }
    }
    return true;
}

// The locale is created once, on the first call. If C.UTF-8 cannot be created, points come back
// unchanged.
char32_t name_upper(char32_t point) {
    static const locale_t unicode = ::newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t{});
    return unicode != locale_t{} ? static_cast<char32_t>(::towupper_l(static_cast<wint_t>(point), unicode)) : point;
}

std::string describe(Error error) { return std::strerror(error); }

bool is_not_found(Error error) { return error == ENOENT; }

Error bad_handle() { return EBADF; }

void populate_pages(void* begin, std::size_t size) {
    // Under a hypervisor each first touch of a page traps: one call maps them
    // all. A kernel before 5.14 refuses and the pages fault one by one.
    const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    // Only whole pages inside the range are touched. With 4096-byte pages, begin 0x1010 and size
    // 0x3000 give first 0x2000 and end 0x4010 & ~0xFFF = 0x4000, so two pages.
    const auto first = (reinterpret_cast<std::uintptr_t>(begin) + page - 1) & ~(page - 1);
    const auto end = (reinterpret_cast<std::uintptr_t>(begin) + size) & ~(page - 1);
    // A range shorter than one aligned page gives end <= first and nothing is advised. madvise's
    // result is ignored.
    if (end > first) {
        ::madvise(reinterpret_cast<void*>(first), end - first, MADV_POPULATE_WRITE);
    }
}

} // namespace kestrova::files
