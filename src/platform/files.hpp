// The file-system calls of the synchroniser and its tools, one implementation
// per system. A folder is opened once and the files in it are reached by name
// without following links, so nothing planted in the pack can lead outside it.
// Failures are the system's own error numbers (errno, or a Windows error code),
// 0 meaning none; describe() turns one into a readable text.
#pragma once

#include "common/result.hpp"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace kestrova::files {

using Error = int;

// Owns one open file or folder of the system.
class Handle {
  public:
    using Native = std::intptr_t;
    static constexpr Native kInvalid = -1; // -1 on both systems (INVALID_HANDLE_VALUE)

    Handle() = default;
    explicit Handle(Native native) : native_(native) {}
    Handle(Handle&& other) noexcept : native_(other.release()) {}
    Handle& operator=(Handle&& other) noexcept {
        if (this != &other) {
            reset();
            native_ = other.release();
        }
        return *this;
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    ~Handle() { reset(); }

    Native native() const { return native_; }
    bool valid() const { return native_ != kInvalid; }
    Native release() {
        const Native native = native_;
        native_ = kInvalid;
        return native;
    }
    void reset();
    // Closes now and reports a failure of the close itself.
    Error close_checked();

  private:
    Native native_ = kInvalid;
};

// An open folder and the path it was opened by (for messages, and for the
// calls a system only offers by path).
struct Folder {
    Handle handle;
    std::filesystem::path path;
};
using SharedFolder = std::shared_ptr<const Folder>;

struct Status {
    enum class Kind { Regular, Folder, Link, Other };
    Kind kind = Kind::Other;
    std::uint64_t size = 0;
    std::uint64_t modifiedMillis = 0; // since 1970, 0 before it
    std::uint64_t device = 0;         // the file system (volume) holding it
    std::uint64_t identity = 0;       // the file itself on that file system (a new file, a new identity)
    std::uint32_t links = 1;          // names of the file
};

// The path of a UTF-8 text, and a path as UTF-8 text, on every system (a plain
// string is taken in the system's code page on some).
inline std::filesystem::path utf8_path(std::string_view text) {
    return std::filesystem::path(std::u8string(reinterpret_cast<const char8_t*>(text.data()), text.size()));
}
inline std::string utf8_text(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(reinterpret_cast<const char*>(text.data()), text.size());
}

Result<Folder, Error> open_folder(const std::filesystem::path& path);
// The folder `name` inside `parent`, made when missing; a link there is refused.
Result<Folder, Error> open_or_make_folder_in(const Folder& parent, std::string_view name);
// The folder `name` inside `parent` when it is a real folder (a link is refused).
Result<Folder, Error> open_folder_in(const Folder& parent, std::string_view name);

// Calls `visit` for each entry of the folder but "." and "..".
void list_folder(const Folder& folder, const std::function<void(std::string_view name, bool isFolder)>& visit);

// A new file `name` in `folder`, for writing: fails when anything already has that name.
Result<Handle, Error> create_new_file_in(const Folder& folder, std::string_view name);
// `relative` (one or more levels below `folder`) for reading, links followed.
Result<Handle, Error> open_for_reading_in(const Folder& folder, std::string_view relative);
// `path` for reading, without following a link at its end nor waiting on a pipe.
Result<Handle, Error> open_for_reading(const std::filesystem::path& path);
// `path` for writing, created when missing, without following a link at its
// end nor waiting on a pipe; the caller checks what it opened.
Result<Handle, Error> open_for_writing(const std::filesystem::path& path);

// Renames `from` over `to` inside `folder`, in one step.
Error rename_in(const Folder& folder, std::string_view from, std::string_view to);
// Renames `from` over `to`, in one step.
Error rename_over(const std::filesystem::path& from, const std::filesystem::path& to);
// Removes the name `name` from `folder` (never follows it).
Error remove_in(const Folder& folder, std::string_view name);

Result<Status, Error> status(const Handle& file);
Result<Status, Error> status_in(const Folder& folder, std::string_view relative, bool followLinks);
Result<Status, Error> status_of(const std::filesystem::path& path);

// Reads up to `size` bytes; 0 at the end of the file.
Result<std::size_t, Error> read_some(const Handle& file, char* data, std::size_t size);
// Writes all of `data`, retrying short writes.
Error write_all(const Handle& file, const char* data, std::size_t size);
Error truncate(const Handle& file);
// Waits until the file's content and size are on the disk.
Error flush(const Handle& file);
// Waits until the names in a folder (a rename, a new file) are on the disk.
Error flush_folder(const std::filesystem::path& folder);

// Durability of a run's installed files, which the index names only once they
// are on the disk. Where one call flushes a whole file system at once, files
// are installed unflushed and flush_file_system() covers them at each flush
// point; elsewhere each file is flushed before it takes its name.
Error flush_before_install(const Handle& file);
Error flush_file_system(const Folder& folder);

// Hints: start writing back what was written so far, and expect sequential reads.
void start_writeback(const Handle& file, std::uint64_t offset, std::uint64_t length);
void expect_sequential_reads(const Handle& file);

// Takes an exclusive lock on the whole open file without waiting: true when
// taken, false when another holder has it. Closing the handle releases it.
Result<bool, Error> try_lock(const Handle& file);

// A letter of the Basic Multilingual Plane upper-cased as a case-insensitive
// file system compares names (Unicode's simple mapping, whatever the locale).
char32_t name_upper(char32_t point);

// The system's description of an error.
std::string describe(Error error);
bool is_not_found(Error error);
// Given to a caller whose folder could not be opened.
Error bad_handle();

// Asks the system to back a fresh memory range with pages now rather than
// one at a time on first touch; only a hint.
void populate_pages(void* begin, std::size_t size);

} // namespace kestrova::files
