// Small POSIX helpers that report failures as io errors.
#pragma once

#include "assets/asset_error.hpp"

#include <filesystem>
#include <functional>
#include <string_view>

namespace kestrova::assets {

// Owns one file descriptor.
class UniqueFd {
  public:
    UniqueFd() = default;
    explicit UniqueFd(int fd) : fd_(fd) {}
    UniqueFd(UniqueFd&& other) noexcept : fd_(other.release()) {}
    UniqueFd& operator=(UniqueFd&& other) noexcept;
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;
    ~UniqueFd() { reset(); }

    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    int release();
    void reset();
    // Closes now and reports a failure of the close itself.
    int close_checked();

  private:
    int fd_ = -1;
};

// Writes all of `data`, retrying short writes and interruptions; answers errno or 0.
int write_all(int fd, const char* data, std::size_t size);

// Opens `path` for writing, creating it when missing, without following a
// link or waiting on a pipe: anything but a regular file with this one name
// (a planted link, pipe or second hard link) is an io error.
AssetResult<UniqueFd> open_regular_for_writing(const std::filesystem::path& path);

// Flushes a folder so that a rename inside it survives a power cut.
int sync_directory(const std::filesystem::path& dir);

// Creates `dir` and its missing parents, flushing the folder above each level
// it made, so that files later installed below it cannot lose their path in a
// power cut.
AssetResult<void> create_directories_durably(const std::filesystem::path& dir);

// Replaces `path` with `content`: temporary sibling `tempPath` (opened as
// open_regular_for_writing does, then emptied), flushed, renamed, folder flushed.
AssetResult<void> replace_file(const std::filesystem::path& path, const std::filesystem::path& tempPath,
                               std::string_view content);
// The same with the content written by `write` into the open temporary file
// (answers errno or 0), for documents too large to build in memory first.
AssetResult<void> replace_file_with(const std::filesystem::path& path, const std::filesystem::path& tempPath,
                                    const std::function<int(int fd)>& write);

// Milliseconds since 1970 of a stat time, 0 before 1970.
std::uint64_t epoch_millis(const struct timespec& time);

} // namespace kestrova::assets
