// How the synchroniser finds Steam on Linux.
#pragma once

#include "assets/discovery.hpp"

#include <filesystem>
#include <vector>

namespace kestrova::assets {

// No registry here: the first existing Steam root under `home` (native,
// Flatpak and Snap installations).
std::vector<std::filesystem::path> steam_root_candidates(const std::filesystem::path& home);
SteamPathSource steam_root_source(std::filesystem::path home);

} // namespace kestrova::assets
