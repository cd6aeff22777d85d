// The known folders on Linux: the XDG base directories.
#pragma once

#include <filesystem>
#include <optional>

namespace kestrova::platform {

// `home` when absolute, else the account's home folder.
std::optional<std::filesystem::path> home_folder(const char* home);

// `xdgHome` (absolute) or `fallback` below the home folder, then the
// application identifier. A relative XDG value is invalid and ignored.
std::optional<std::filesystem::path> xdg_app_folder(const char* xdgHome, const char* home, const char* fallback);

} // namespace kestrova::platform
