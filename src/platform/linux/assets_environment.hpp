// How the synchroniser finds the user's folders and Steam on Linux.
#pragma once

#include "assets/discovery.hpp"

#include <filesystem>
#include <optional>
#include <vector>

namespace kestrova::assets {

// $XDG_DATA_HOME (absolute) or ~/.local/share, then the application identifier.
std::optional<std::filesystem::path> local_app_data_dir(const char* xdgDataHome, const char* home);

// No registry here: the first existing Steam root under `home` (native,
// Flatpak and Snap installations).
std::vector<std::filesystem::path> steam_root_candidates(const std::filesystem::path& home);
SteamPathSource steam_root_source(std::filesystem::path home);

} // namespace kestrova::assets
