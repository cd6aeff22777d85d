#pragma once

#include "common/result.hpp"

#include <filesystem>
#include <string>
#include <string_view>

namespace kestrova {

// Writes `content` to `path` through a sibling "<path>.tmp" renamed over it, so
// that a half-written file never replaces a good one. Creates missing folders.
// A failure is "<path>: <reason>".
Result<void, std::string> write_file_atomically(const std::filesystem::path& path, std::string_view content);

} // namespace kestrova
