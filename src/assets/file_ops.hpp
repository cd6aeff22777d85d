// File helpers of the synchroniser that report failures as io errors.
#pragma once

#include "assets/asset_error.hpp"
#include "platform/files.hpp"

#include <filesystem>
#include <functional>
#include <string_view>

namespace kestrova::assets {

using files::Handle;

// Opens `path` for writing, creating it when missing, without following a
// link or waiting on a pipe: anything but a regular file with this one name
// (a planted link, pipe or second hard link) is an io error.
AssetResult<Handle> open_regular_for_writing(const std::filesystem::path& path);

// Creates `dir` and its missing parents, flushing the folder above each level
// it made, so that files later installed below it cannot lose their path in a
// power cut.
AssetResult<void> create_directories_durably(const std::filesystem::path& dir);

// Replaces `path` with `content`: temporary sibling `tempPath` (opened as
// open_regular_for_writing does, then emptied), flushed, renamed, folder flushed.
AssetResult<void> replace_file(const std::filesystem::path& path, const std::filesystem::path& tempPath,
                               std::string_view content);
// The same with the content written by `write` into the open temporary file
// (answers an error number or 0), for documents too large to build in memory first.
AssetResult<void> replace_file_with(const std::filesystem::path& path, const std::filesystem::path& tempPath,
                                    const std::function<files::Error(const Handle& file)>& write);

} // namespace kestrova::assets
